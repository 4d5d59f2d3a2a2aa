/*
 * Turns line lookup and piece fitting into operations on whole boards of bits. LineMasks::For
 * builds the row, column and house masks of a board size once and keeps them, while PieceMask
 * stores a footprint's offsets and extents, from which Placements finds all fitting centres
 * together. Both rely on cell (x, y) being bit x + y * width.
 */
#include "game/Grid/BoardMask.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>

namespace BlockPuzzle::Grid {

namespace {

// Both ends are included: width 9, y = 1, x from 2 to 4 gives three ones shifted by 11, bits 11 to
// 13.
BoardBits RowSpan(int width, int y, int x0, int x1) {
  return ((BoardBits(1) << (x1 - x0 + 1)) - 1) << (x0 + y * width);
}

BoardBits AllCells(int width, int height) {
  int n = width * height;
  // Shifting a 128-bit value by 128 is undefined, so a full-sized board takes all ones directly.
  return n >= 128 ? ~BoardBits(0) : (BoardBits(1) << n) - 1;
}

BoardBits Shift(BoardBits bits, int by) { return by >= 0 ? bits >> by : bits << -by; }

}  // namespace

const LineMasks& LineMasks::For(int width, int height) {
  assert(Fits(width, height) && "LineMasks: the board must have at most 128 cells and 32 lines");
  // Main thread only, like the board; two sizes exist in play.
  static std::map<std::pair<int, int>, std::unique_ptr<LineMasks>> cache;
  auto& slot = cache[{width, height}];
  if (slot) return *slot;
  slot = std::make_unique<LineMasks>();
  LineMasks& m = *slot;
  m.width = width;
  m.height = height;
  for (int y = 0; y < height; ++y) m.rows.push_back(RowSpan(width, y, 0, width - 1));
  for (int x = 0; x < width; ++x) {
    BoardBits c = 0;
    for (int y = 0; y < height; ++y) c |= BoardBits(1) << (x + y * width);
    m.columns.push_back(c);
  }
  if (width >= 9 && height >= 9) {
    for (int h = 0; h < 9; ++h) {
      int hx = h % 3, hy = h / 3;
      BoardBits b = 0;
      for (int c = 0; c < 9; ++c) b |= BoardBits(1) << ((3 * hx + c % 3) + (3 * hy + c / 3) * width);
      m.houses.push_back(b);
    }
  }
  m.all = AllCells(width, height);
  return m;
}

// The extents start at 0 and so include the centre even when the piece does not cover it; a centre
// therefore lies on the board too.
PieceMask::PieceMask(const std::vector<Engine::Vector2Int>& offsets) {
  assert(offsets.size() <= MAX_CELLS && "PieceMask: a piece covers at most 13 cells");
  for (auto o : offsets) {
    if (_count == MAX_CELLS) break;
    _offsets[_count++] = o;
    _minX = std::min(_minX, o.x);
    _maxX = std::max(_maxX, o.x);
    _minY = std::min(_minY, o.y);
    _maxY = std::max(_maxY, o.y);
  }
}

BoardBits PieceMask::Placements(const BoardMask& occupied) const {
  const int w = occupied.Width(), h = occupied.Height();
  // Centres at which the whole footprint stays inside the board; only there does a shift of
  // the free cells line up with the covered cells without wrapping across rows.
  BoardBits valid = 0;
  for (int y = -_minY; y < h - _maxY; ++y)
    if (-_minX <= w - 1 - _maxX) valid |= RowSpan(w, y, -_minX, w - 1 - _maxX);
  const BoardBits free = ~occupied.bits() & AllCells(w, h);
  BoardBits fits = valid;
  for (int i = 0; i < _count; ++i) {
    // Moves the state of each covered cell onto its centre's bit. On width 9, offset (1, 0) shifts
    // right by 1 and (-1, -1) shifts left by 10.
    fits &= Shift(free, _offsets[i].x + _offsets[i].y * w);
    if (!fits) break;
  }
  return fits;
}

}  // namespace BlockPuzzle::Grid
