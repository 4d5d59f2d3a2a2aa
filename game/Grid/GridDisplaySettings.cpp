#include "game/Grid/GridDisplaySettings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/Grid/JsonAsset.h"

namespace BlockPuzzle::Grid {

GridDisplaySettings GridDisplaySettings::FromJson(const nlohmann::json& j) {
  GridDisplaySettings s;
  JsonAsset::Read(j, "width", s.width, "GridDisplaySettings");
  JsonAsset::Read(j, "height", s.height, "GridDisplaySettings");
  JsonAsset::Read(j, "center", s.center, "GridDisplaySettings");
  JsonAsset::Read(j, "blockSize", s.blockSize, "GridDisplaySettings");
  // A board needs at least one cell and fits the 128-bit occupancy mask.
  if (s.width < 1 || s.height < 1 || s.width * s.height > 128) {
    Engine::Log::Warning("[GridDisplaySettings] - board size " + std::to_string(s.width) + "x" +
                         std::to_string(s.height) + " is not usable; using 9x9");
    s.width = s.height = 9;
  }
  return s;
}

GridDisplaySettings GridDisplaySettings::Load(const std::string& assetPath) {
  return FromJson(JsonAsset::LoadAsset(assetPath, "GridDisplaySettings"));
}

}  // namespace BlockPuzzle::Grid
