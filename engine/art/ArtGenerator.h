#pragma once
// Makes every sprite of the game from the parameters in <assets>/art/*.json: blocks in each
// palette colour, board backgrounds, shadows, glows, panels, buttons and digit glyphs.
#include <string>

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

class ArtGenerator {
 public:
  explicit ArtGenerator(std::string assetsDir) : _dir(std::move(assetsDir)) {}
  void GenerateAll(GeneratedAssets& out) const;

 private:
  std::string _dir;
};

}  // namespace Engine::Art
