#pragma once
// 3×3 integer matrices in mask coordinates, indexed a[x][y] (x the column from the left,
// y the row from the bottom), and the two turns the shape rows are expanded with.
#include <array>

using Matrix3x3 = std::array<std::array<int, 3>, 3>;

class MatrixMath {
 public:
  static constexpr int N = 3;

  // In place, ring by ring: cell (x, y) moves to (y, 2 - x), a quarter turn clockwise on
  // screen with y pointing up.
  static void Rotate90Clockwise(Matrix3x3& a);
  // In place: swaps a[x][0] and a[x][2] for every x (mirrored top to bottom).
  static void Flip(Matrix3x3& a);
};
