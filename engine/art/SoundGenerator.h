#pragma once
// Synthesizes every sound clip of the game from <assets>/sound/clips.json.
#include <cstdint>
#include <string>

#include "engine/art/ArtParts.h"

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

class SoundGenerator {
 public:
  // Reads the parameter file of `assetsDir`, once for both calls below.
  explicit SoundGenerator(const std::string& assetsDir) : _file(assetsDir, "sound/clips.json") {}
  void GenerateAll(GeneratedAssets& out) const;
  // A hash of the parameter file GenerateAll reads (see ArtGenerator::Fingerprint).
  uint64_t Fingerprint() const;

 private:
  ParameterFile _file;
};

}  // namespace Engine::Art
