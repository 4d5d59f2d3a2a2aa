#pragma once
// The board's geometry, a designer asset shared by the board and GridCalculations.
// `width` and `height` are overwritten by GridManager::Initialize when a board-size test tag is
// present; every holder of a pointer to the shared settings sees the new values.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace BlockPuzzle::Grid {

struct GridDisplaySettings {
  int width = 9;
  int height = 9;
  Engine::Vector2 center;  // world position of the board's centre
  float blockSize = 1.0f;  // world distance between neighbouring cell centres

  // {"width": 9, "height": 9, "center": [0, 0], "blockSize": 1}; members that are absent or
  // malformed keep their defaults (malformed ones are logged). A size the board cannot hold
  // (more than 128 cells or 32 lines, or no cell) is refused with an error and 9x9 is used.
  static GridDisplaySettings FromJson(const nlohmann::json& j);
  // Reads the asset (a path inside the assets folder); the defaults (logged) when it is
  // missing or not JSON.
  static GridDisplaySettings Load(const std::string& assetPath = "grid/GridDisplaySettings.json");
};

}  // namespace BlockPuzzle::Grid
