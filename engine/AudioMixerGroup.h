#pragma once
// A named bus of the mixer: every voice routed to it is scaled by its volume.
// Owned by the AudioMixer; pointers stay valid for the mixer's life.
#include <string>

namespace Engine {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : _name(std::move(name)) {}
  const std::string& name() const { return _name; }
  float volume() const { return _volume; }
  void SetVolume(float v) { _volume = v < 0 ? 0 : v; }

 private:
  std::string _name;
  float _volume = 1.0f;
};

}  // namespace Engine
