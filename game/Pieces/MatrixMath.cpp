/*
 * Turns and mirrors a 3×3 matrix in place; the turn runs two four-cell cycles, corners then edge
 * middles, and leaves the centre alone.
 */
#include "game/Pieces/MatrixMath.h"

#include <utility>

void MatrixMath::Rotate90Clockwise(Matrix3x3& a) {
  for (int x = 0; x < N / 2; ++x) {
    for (int y = x; y < N - x - 1; ++y) {
      int temp = a[x][y];
      a[x][y] = a[N - 1 - y][x];
      a[N - 1 - y][x] = a[N - 1 - x][N - 1 - y];
      a[N - 1 - x][N - 1 - y] = a[y][N - 1 - x];
      a[y][N - 1 - x] = temp;
    }
  }
}

void MatrixMath::Flip(Matrix3x3& a) {
  for (int x = 0; x < N; ++x) std::swap(a[x][0], a[x][2]);
}
