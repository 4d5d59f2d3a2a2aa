#pragma once
// Makes every sprite of the game from the parameters in <assets>/art/*.json: blocks in each
// palette colour, board backgrounds, shadows, glows, panels, buttons, digit glyphs and word
// labels.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/art/ArtParts.h"

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

class ArtGenerator {
 public:
  // Reads the parameter files of `assetsDir`, once for both calls below.
  explicit ArtGenerator(const std::string& assetsDir);
  void GenerateAll(GeneratedAssets& out) const;
  // A hash of everything GenerateAll's result depends on besides this code: the parameter
  // files, the glyph and label fonts and the font rasteriser's version. (A change to what the code
  // draws must bump kGeneratorVersion in GeneratedAssets.cpp, or caches keep the old art.)
  uint64_t Fingerprint() const;

 private:
  ParameterFile _blocks, _board, _ui, _glyphsFile, _labelsFile;
  nlohmann::json _glyphs, _labels;
};

}  // namespace Engine::Art
