/*
 * Converts between cells, flat indices and world positions using plain arithmetic on one shared
 * geometry. Overloads without explicit dimensions go through Resolve, so SetDisplaySettings has to
 * run first; those given a width and height work without it.
 */
#include "game/Grid/GridCalculations.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using Engine::Vector2;
using Engine::Vector2Int;

const GridCalculations::Settings& GridCalculations::Resolve(const Settings* settings) {
  const Settings* s = settings ? settings : _displaySettings;
  // Stops a build with asserts on; with NDEBUG the default 9x9 geometry is used instead.
  assert(s && "GridCalculations: SetDisplaySettings must run before the shared settings are used");
  static const Settings fallback;
  return s ? *s : fallback;
}

Vector2 GridCalculations::PositionAt(int indexX, int indexY) {
  const Settings& s = Resolve(nullptr);
  return s.center + PositionAt(indexX, indexY, s.width, s.height, s.blockSize);
}

Vector2 GridCalculations::PositionAt(int indexX, int indexY, int gridWidth, int gridHeight, float blockSize) {
  // Half the span is subtracted to centre the grid: with blockSize 1, index 0 lies at -4 for width
  // 9 and at -3.5 for width 8.
  return {(indexX - (gridWidth - 1) / 2.0f) * blockSize, (indexY - (gridHeight - 1) / 2.0f) * blockSize};
}

namespace {
// Far beyond any board, yet far enough from the int limits that a footprint around the cell
// (two cells each way) and the callers' arithmetic cannot overflow. NaN lands there too.
constexpr float kFarCell = 1'000'000.0f;
int CellIndex(float v) { return Engine::Mathf::RoundToInt(std::isnan(v) ? kFarCell : std::clamp(v, -kFarCell, kFarCell)); }
}  // namespace

Vector2Int GridCalculations::IndexAtPosition(Vector2 worldPosition) {
  const Settings& s = Resolve(nullptr);
  return {CellIndex(worldPosition.x / s.blockSize + (s.width - 1) / 2.0f),
          CellIndex(worldPosition.y / s.blockSize + (s.height - 1) / 2.0f)};
}

int GridCalculations::Vector2IndexToIndex(int x, int y, const Settings* settings) {
  return x + y * Resolve(settings).width;
}

int GridCalculations::Vector2IndexToIndex(int x, int y, int gridWidth, int /*gridHeight*/) {
  return x + y * gridWidth;
}

Vector2Int GridCalculations::IndexToVector2Index(int index, const Settings* settings) {
  int w = Resolve(settings).width;
  // With width 9, index 12 gives (1, 3).
  return {index / w, index % w};
}

Vector2Int GridCalculations::IndexToVector2Index(int index, int gridWidth, int gridHeight) {
  // With 3, 3, index 5 gives (2, 1).
  return {index % gridWidth, index / gridHeight};
}
