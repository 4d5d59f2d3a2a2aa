#pragma once
// A mono sound in memory: float samples in [-1, 1] at a sample rate. Shared by players.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples)
      : _name(std::move(name)), _sampleRate(sampleRate), _samples(std::move(samples)) {}

  const std::string& name() const { return _name; }
  int frequency() const { return _sampleRate; }
  int samples() const { return static_cast<int>(_samples.size()); }
  float length() const { return _sampleRate > 0 ? float(_samples.size()) / float(_sampleRate) : 0.0f; }
  const std::vector<float>& data() const { return _samples; }

 private:
  std::string _name;
  int _sampleRate;
  std::vector<float> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
