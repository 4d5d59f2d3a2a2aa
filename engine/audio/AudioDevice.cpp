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
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("AudioDevice: no audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::Shared().outputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: short enough that a tap's sound follows the tap
  want.callback = Callback;
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    Log::Warning(std::string("AudioDevice: cannot open the output: ") + SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void AudioDevice::Close() {
  if (!_device) return;
  SDL_CloseAudioDevice(_device);
  _device = 0;
}

}  // namespace Engine
