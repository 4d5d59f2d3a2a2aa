#pragma once
// Makes every sprite of the game from the parameters in <assets>/art/*.json: blocks in each
// palette colour, board backgrounds, shadows, glows, panels, buttons and digit glyphs.
#include <cstdint>
#include <string>

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

class ArtGenerator {
 public:
  explicit ArtGenerator(std::string assetsDir) : _dir(std::move(assetsDir)) {}
  void GenerateAll(GeneratedAssets& out) const;
  // A hash of everything GenerateAll's result depends on besides this code: the parameter
  // files, the glyph font and the font rasteriser's version. (A change to what the code
  // draws must bump kGeneratorVersion in GeneratedAssets.cpp, or caches keep the old art.)
  uint64_t Fingerprint() const;

 private:
  std::string _dir;
};

}  // namespace Engine::Art
