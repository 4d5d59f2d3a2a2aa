#pragma once
// The sound card: opens SDL's audio output (mono float at the mixer's rate) and feeds it from
// AudioMixer::Shared() on SDL's audio thread. Without a device every sound still "plays" in the
// mixer; it is just not heard.
// Depends on: AudioMixer, SDL2 audio.
#include <cstdint>

namespace Engine {

class AudioDevice {
 public:
  // Opens the default output and starts it; false (logged once) when there is none, and the
  // mixer then runs unheard. Close stops the audio thread; both are safe to repeat.
  bool Open();
  void Close();
  ~AudioDevice() { Close(); }
  bool isOpen() const { return _device != 0; }

 private:
  uint32_t _device = 0;
  bool _subsystem = false;  // this device started SDL's audio subsystem (counted by SDL)
};

}  // namespace Engine
