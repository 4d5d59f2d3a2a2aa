#pragma once
// The sound card: opens SDL's audio output (mono float at the mixer's rate) and feeds it from
// AudioMixer::Shared() on SDL's audio thread. Without a device every sound still "plays" in the
// mixer; it is just not heard.
// Depends on: AudioMixer, SDL2 audio.
#include <cstdint>

namespace Engine {

class AudioDevice {
 public:
  // Opens the default output; false (logged) when there is none.
  bool Open();
  void Close();
  ~AudioDevice() { Close(); }
  bool isOpen() const { return _device != 0; }

 private:
  uint32_t _device = 0;
};

}  // namespace Engine
