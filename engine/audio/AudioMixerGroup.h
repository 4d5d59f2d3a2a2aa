#pragma once
// A named bus of the mixer: every voice routed to it is scaled by its volume.
// Owned by the AudioMixer; pointers stay valid for the mixer's life.
#include <atomic>
#include <string>

namespace Engine {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : _name(std::move(name)) {}
  const std::string& name() const { return _name; }
  // Atomic: the audio thread reads it while the game sets it.
  float volume() const { return _volume.load(std::memory_order_relaxed); }
  void SetVolume(float v) { _volume.store(v < 0 ? 0 : v, std::memory_order_relaxed); }

 private:
  std::string _name;
  std::atomic<float> _volume{1.0f};
};

}  // namespace Engine
