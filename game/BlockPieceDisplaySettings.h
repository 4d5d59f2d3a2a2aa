#pragma once
// Spacing and scale of a tray piece's display cells, in the tray and while lifted (a designer
// asset; padding is the distance between neighbouring display cells in the holder's units).
#include <nlohmann/json_fwd.hpp>

struct BlockPieceDisplaySettings {
  float unselectedScale = 0.5f;
  float unselectedPadding = 1.0f;
  float selectedScale = 1.0f;
  float selectedPadding = 1.0f;

  // {"unselectedScale": .., "unselectedPadding": .., "selectedScale": .., "selectedPadding": ..};
  // absent or malformed members keep their defaults (malformed ones logged).
  static BlockPieceDisplaySettings FromJson(const nlohmann::json& j);
};
