#pragma once
// Synthesizes every sound clip of the game from <assets>/sound/clips.json.
#include <cstdint>
#include <string>

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

class SoundGenerator {
 public:
  explicit SoundGenerator(std::string assetsDir) : _dir(std::move(assetsDir)) {}
  void GenerateAll(GeneratedAssets& out) const;
  // A hash of the parameter file GenerateAll reads (see ArtGenerator::Fingerprint).
  uint64_t Fingerprint() const;

 private:
  std::string _dir;
};

}  // namespace Engine::Art
