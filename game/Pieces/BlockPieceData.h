#pragma once
// A piece value: a 3×3 mask (cell i at column i % 3, row i / 3, row 0 at the bottom) plus up
// to two cells of a straight bar beyond the mask (`OuterBlocks`):
//   0 none, 1 (cx-2, cy), 2 (cx-2, cy) and (cx+2, cy), 3 (cx, cy+2), 4 (cx, cy+2) and (cx, cy-2),
// (cx, cy) being the board cell under the mask's centre. Copied by value.
//
// Piece string: nine '1'/'0' characters in mask order, then one '/' per outer block. It is the
// tray's saved form of a piece.
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/Pieces/MatrixMath.h"

class BlockPieceData {
 public:
  static constexpr int MAX_WIDTH = 3;
  static constexpr int MAX_HEIGHT = 3;

  std::array<bool, 9> ActiveBlocks3x3{};
  std::array<int, 9> ShieldCounts3x3{};
  int OuterBlocks = 0;

  // With `prefill` every mask cell is set.
  explicit BlockPieceData(bool prefill = true);
  // Mask cell i is set exactly when character i is '1'; every character after the ninth is
  // one outer block, whatever it is. More than four of them name no bar: the mask alone is
  // read (logged), as the footprint treats such a count.
  explicit BlockPieceData(const std::string& loadString);
  explicit BlockPieceData(const char* loadString) : BlockPieceData(std::string(loadString)) {}
  // Mask cell x + 3y is set exactly when matrixFill[x][y] is 1.
  explicit BlockPieceData(const Matrix3x3& matrixFill);

  std::string ToString() const;

  // Empties `list`, then appends the cells the piece covers with its centre on
  // `central2DIndex`: the set mask cells in mask order, then the outer cells in the order of
  // the table above. Placement hands sprites and shields to the board in this order.
  void GetAllOverlappingIndices(Engine::Vector2Int central2DIndex, std::vector<Engine::Vector2Int>& list) const;
  std::vector<Engine::Vector2Int> GetAllOverlappingIndices(Engine::Vector2Int central2DIndex) const;

  // Number of cells.
  int GetScore() const;
  // Rows spanned: 4 or 5 for the vertical bars, else the span of the set mask rows (0 when
  // the mask is empty).
  int GetHeight() const;
  // i <= 8: mask cell i; i >= 9: whether i - 9 < OuterBlocks.
  bool IsPieceAt(int i) const;
  // Centre of the bounding box in mask coordinates, outer cells included.
  Engine::Vector2 GetWorldCentralIndex() const;

  bool operator==(const BlockPieceData& o) const {
    return ActiveBlocks3x3 == o.ActiveBlocks3x3 && OuterBlocks == o.OuterBlocks;
  }

  // The shield string of a tray piece: the nine mask cells' shield counts, one digit each.
  static std::string ShieldString(const std::array<int, 9>& shields);
  // One saved shield digit: a count above 9 is written as 9, since a second character would
  // shift every later cell of a saved string.
  static char ShieldDigit(int count);
  // Reads a shield string: all zero when it contains '!'; otherwise cell i takes the digit at
  // character i. A missing or non-digit character reads as 0 (logged).
  static std::array<int, 9> ReadShieldString(const std::string& s);
};
