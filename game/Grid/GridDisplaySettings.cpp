/*
 * Reads the board geometry from JSON over built-in defaults, then checks that the line masks can
 * hold the size. Load fetches the asset and hands it to FromJson, so both routes pass the same
 * check.
 */
#include "game/Grid/GridDisplaySettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/Grid/BoardMask.h"
#include "game/Grid/JsonAsset.h"

namespace BlockPuzzle::Grid {

GridDisplaySettings GridDisplaySettings::FromJson(const nlohmann::json& j) {
  GridDisplaySettings s;
  JsonAsset::Read(j, "width", s.width, "GridDisplaySettings");
  JsonAsset::Read(j, "height", s.height, "GridDisplaySettings");
  JsonAsset::Read(j, "center", s.center, "GridDisplaySettings");
  JsonAsset::Read(j, "blockSize", s.blockSize, "GridDisplaySettings");
  // Refused here, where the designer can be told, rather than overflowing a bit set later.
  if (!LineMasks::Fits(s.width, s.height)) {
    // Negative sizes are counted as 0 in the message's totals, so -3x9 reports 0 cells.
    Engine::Log::Error("[GridDisplaySettings] - board size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       " is not usable (a board has 1 to " + std::to_string(LineMasks::MAX_CELLS) + " cells and at most " +
                       std::to_string(LineMasks::MAX_LINES) + " lines; this one has " +
                       std::to_string(std::max(s.width, 0) * std::max(s.height, 0)) + " cells and " +
                       std::to_string(LineMasks::LineCount(std::max(s.width, 0), std::max(s.height, 0))) +
                       " lines); using 9x9");
    // Both sides are replaced even if only one is at fault: 200x9 becomes 9x9. The centre and
    // block size read above are kept.
    s.width = s.height = 9;
  }
  return s;
}

GridDisplaySettings GridDisplaySettings::Load(const std::string& assetPath) {
  return FromJson(JsonAsset::LoadAsset(assetPath, "GridDisplaySettings"));
}

}  // namespace BlockPuzzle::Grid
