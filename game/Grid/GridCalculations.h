#pragma once
// Conversions between board cells (x, y), flat indices and world positions, from the shared
// board geometry. Two flat-index conventions exist and are not inverses of each other:
//  - IndexToVector2Index(index, settings): (index / width, index % width), column-major, the
//    flat order of the board's save strings;
//  - Vector2IndexToIndex and IndexToVector2Index(index, w, h): row-major (x + y * w and
//    (index % w, index / h)); the latter walks houses and the cells of a house with 3, 3.
#include "engine/Math.h"
#include "game/Grid/GridDisplaySettings.h"

class GridCalculations {
 public:
  using Settings = BlockPuzzle::Grid::GridDisplaySettings;

  // Stores the shared settings (not owned; they must outlive their use here).
  static void SetDisplaySettings(const Settings* settings) { _displaySettings = settings; }
  static const Settings* DisplaySettings() { return _displaySettings; }

  // center + ((x, y) - ((width - 1) / 2, (height - 1) / 2)) * blockSize.
  static Engine::Vector2 PositionAt(int indexX, int indexY);
  static Engine::Vector2 PositionAt(Engine::Vector2Int index) { return PositionAt(index.x, index.y); }
  // The same around the origin for any grid.
  static Engine::Vector2 PositionAt(int indexX, int indexY, int gridWidth, int gridHeight, float blockSize);
  // The cell under a position, rounding halves to the even index. The centre is not
  // subtracted; positions beyond the edge give cells outside the board, each coordinate at
  // most 1,000,000 cells away (a pointer near the float or int limits, or NaN, lands there).
  static Engine::Vector2Int IndexAtPosition(Engine::Vector2 worldPosition);

  static int Vector2IndexToIndex(int x, int y, const Settings* settings = nullptr);
  static int Vector2IndexToIndex(int x, int y, int gridWidth, int gridHeight);
  static Engine::Vector2Int IndexToVector2Index(int index, const Settings* settings = nullptr);
  static Engine::Vector2Int IndexToVector2Index(int index, int gridWidth, int gridHeight);

 private:
  static const Settings& Resolve(const Settings* settings);
  static inline const Settings* _displaySettings = nullptr;
};
