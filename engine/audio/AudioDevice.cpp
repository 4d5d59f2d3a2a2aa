#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
void Callback(void*, Uint8* stream, int bytes) {
  AudioMixer::Shared().Render(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}
}  // namespace

bool AudioDevice::Open() {
  if (_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("AudioDevice: no audio, the game plays on silently: ") + SDL_GetError());
    return false;
  }
  _subsystem = true;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::Shared().outputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 1024 samples, about 23 ms at 44.1 kHz: a drop is heard at once, and a busy frame does not
  // starve the card (a shorter buffer crackles under load on desktop sound servers).
  want.samples = 1024;
  want.callback = Callback;
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    Log::Warning(std::string("AudioDevice: cannot open the output, the game plays on silently: ") + SDL_GetError());
    Close();
    return false;
  }
  Log::Info("AudioDevice: " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " samples a buffer (" +
            (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ")");
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void AudioDevice::Close() {
  if (_device) {
    SDL_CloseAudioDevice(_device);
    _device = 0;
  }
  if (_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
  }
}

}  // namespace Engine
