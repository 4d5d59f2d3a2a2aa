#pragma once
// A board of up to 128 cells as one bit per cell: bit x + y * width. Used as the board's
// occupancy (kept in sync with the cells by GridManager), as the bool[width, height] copy of
// the board that candidate placements are tried on, and for the precomputed lines.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace BlockPuzzle::Grid {

using BoardBits = unsigned __int128;

inline int PopCount(BoardBits b) {
  return std::popcount(static_cast<std::uint64_t>(b)) + std::popcount(static_cast<std::uint64_t>(b >> 64));
}

class BoardMask {
 public:
  BoardMask() = default;
  BoardMask(int width, int height, BoardBits bits = 0) : _width(width), _height(height), _bits(bits) {}

  int Width() const { return _width; }
  int Height() const { return _height; }
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
  int Bit(int x, int y) const { return x + y * _width; }
  // False outside the board.
  bool Get(int x, int y) const { return InBounds(x, y) && ((_bits >> Bit(x, y)) & 1); }
  bool operator()(int x, int y) const { return Get(x, y); }
  // Ignored outside the board.
  void Set(int x, int y, bool value) {
    if (!InBounds(x, y)) return;
    BoardBits b = BoardBits(1) << Bit(x, y);
    _bits = value ? (_bits | b) : (_bits & ~b);
  }
  void Set(Engine::Vector2Int cell, bool value) { Set(cell.x, cell.y, value); }
  int Count() const { return PopCount(_bits); }
  BoardBits bits() const { return _bits; }
  void SetBits(BoardBits bits) { _bits = bits; }
  bool operator==(const BoardMask&) const = default;

 private:
  int _width = 0;
  int _height = 0;
  BoardBits _bits = 0;
};

// The lines of one board size, in search order: rows bottom to top, columns left to right,
// then (when asked for) the nine houses, the 3×3 squares whose lower-left cells are
// (3·hx, 3·hy) for h = hx + 3·hy.
struct LineMasks {
  // What the bit sets over a board's lines (one bit per line) and over its cells hold.
  static constexpr int MAX_LINES = 32;
  static constexpr int MAX_CELLS = 128;
  // The lines a board of this size has: rows, columns, and the nine houses once both sides
  // reach 9.
  static constexpr int LineCount(int width, int height) {
    return width + height + (width >= 9 && height >= 9 ? 9 : 0);
  }
  // Whether a board of this size fits both bit sets.
  static constexpr bool Fits(int width, int height) {
    return width > 0 && height > 0 && width * height <= MAX_CELLS && LineCount(width, height) <= MAX_LINES;
  }

  int width = 0;
  int height = 0;
  BoardBits all = 0;
  std::vector<BoardBits> rows, columns, houses;

  // Built once per size and kept; houses only where they fit (3×3 squares inside the board).
  // The size must fit (asserted).
  static const LineMasks& For(int width, int height);
};

// A piece's footprint as offsets from its centre cell, and where on a board it fits.
class PieceMask {
 public:
  // Offsets (dx, dy), each in -2..2, of the cells the piece covers around its centre.
  explicit PieceMask(const std::vector<Engine::Vector2Int>& offsets);
  static constexpr int MAX_CELLS = 13;
  // Bit x + y * width set for every centre (x, y) at which every covered cell is inside the
  // board and free in `occupied`.
  BoardBits Placements(const BoardMask& occupied) const;
  bool Fits(const BoardMask& occupied) const { return Placements(occupied) != 0; }

 private:
  // Flat offsets are taken per board width; no allocation, the ranking builds many of these.
  Engine::Vector2Int _offsets[MAX_CELLS];
  int _count = 0;
  int _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
};

}  // namespace BlockPuzzle::Grid
