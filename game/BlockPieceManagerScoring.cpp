/*
 * Ranks shapes by bit arithmetic on a board held as one mask. Prepare numbers the lines for a
 * board size, Table builds a shape's placements on first use, View condenses one board, and Score
 * combines the two. Tables and views both refer to lines by bit number, so a view is only
 * meaningful while the size and house setting it was made with are still the prepared ones.
 */
#include "game/BlockPieceManagerScoring.h"

#include <algorithm>

using BlockPuzzle::Grid::BoardBits;
using BlockPuzzle::Grid::PopCount;

namespace {
// Nine cells outside cost 0.999, just under one line, so for shapes of up to nine cells one more
// line outweighs the whole penalty.
constexpr float kOutsidePenalty = 0.111f;
constexpr int kMaxPieceCells = 9;
}  // namespace

// Bits 0 to 8 are the 3x3 cells and the bits above hold OuterBlocks clamped to 0..4. Cell 4 alone
// with OuterBlocks 2 gives 16 + 1024 = 1040. The largest key is 511 + 2048 = 2559, which just fits
// the 5 << 9 = 2560 slots.
int BlockPieceManagerScoring::Key(const BlockPieceData& piece) {
  int key = 0;
  for (int i = 0; i < 9; ++i) key |= piece.ActiveBlocks3x3[i] ? (1 << i) : 0;
  return key | (std::clamp(piece.OuterBlocks, 0, 4) << 9);
}

// A change of size or house rule drops every table, because the stored cell bits and line numbers
// hold for one layout only.
void BlockPieceManagerScoring::Prepare(int width, int height, bool useHouses) {
  if (width == _width && height == _height && useHouses == _useHouses) return;
  _width = width;
  _height = height;
  _useHouses = useHouses;
  _tables.clear();
  _tables.resize(5 << 9);
  // One bit per line in `Placement::lines` and `BoardView::near`: LineMasks::For asserts the fit.
  const auto& masks = BlockPuzzle::Grid::LineMasks::For(width, height);
  _lines.clear();
  _lines.insert(_lines.end(), masks.rows.begin(), masks.rows.end());
  _lines.insert(_lines.end(), masks.columns.begin(), masks.columns.end());
  if (useHouses) _lines.insert(_lines.end(), masks.houses.begin(), masks.houses.end());
  // Makes `count` ones starting at bit `from`: 9 and 9 give 511 << 9, bits 9 to 17. The 64-bit
  // shift keeps a count of 32 defined.
  auto bits = [](size_t from, size_t count) {
    return count == 0 ? 0u : static_cast<std::uint32_t>(((std::uint64_t(1) << count) - 1) << from);
  };
  _rowLines = bits(0, masks.rows.size());
  _columnLines = bits(masks.rows.size(), masks.columns.size());
  _houseLines = useHouses ? bits(masks.rows.size() + masks.columns.size(), masks.houses.size()) : 0;
}

const BlockPieceManagerScoring::ShapeTable& BlockPieceManagerScoring::Table(const BlockPieceData& piece) {
  auto& slot = _tables[Key(piece)];
  if (slot) return *slot;
  slot = std::make_unique<ShapeTable>();
  std::vector<Engine::Vector2Int> offsets;
  piece.GetAllOverlappingIndices({0, 0}, offsets);
  slot->cellCount = piece.GetScore();
  for (int k = -2; k <= 2; ++k) {
    int onRow = 0, onColumn = 0;
    for (auto d : offsets) {
      onRow += d.y == k;
      onColumn += d.x == k;
    }
    slot->maxOnRow = std::max(slot->maxOnRow, onRow);
    slot->maxOnColumn = std::max(slot->maxOnColumn, onColumn);
  }
  // An upper bound rather than a real count per house. The cap also keeps the index inside
  // near[10].
  slot->maxOnHouse = std::min(slot->cellCount, kMaxPieceCells);
  BoardMask probe(_width, _height);
  for (int x = 0; x < _width; ++x)
    for (int y = 0; y < _height; ++y) {
      BoardBits cells = 0;
      bool inside = true;
      for (auto d : offsets) {
        const int cx = x + d.x, cy = y + d.y;
        if (!probe.InBounds(cx, cy)) {
          inside = false;
          break;
        }
        cells |= BoardBits(1) << probe.Bit(cx, cy);
      }
      if (!inside) continue;
      std::uint32_t lines = 0;
      for (size_t i = 0; i < _lines.size(); ++i)
        if (_lines[i] & cells) lines |= 1u << i;
      slot->placements.push_back({cells, lines});
    }
  return *slot;
}

// The masks in `near` are cumulative: a line with 3 free cells sets its bit in near[3] to near[9],
// and one with more than nine sets none. The view keeps a pointer to `board`, so the board must
// outlive any use of it.
BlockPieceManagerScoring::BoardView BlockPieceManagerScoring::View(const BoardMask& board, bool useHouses) {
  Prepare(board.Width(), board.Height(), useHouses);
  BoardView view;
  view.board = &board;
  view.occupied = board.bits();
  for (size_t i = 0; i < _lines.size(); ++i) {
    const int free = PopCount(_lines[i] & ~view.occupied);
    if (free == 0)
      ++view.preFull;
    else
      for (int k = free; k <= kMaxPieceCells; ++k) view.near[k] |= 1u << i;
  }
  return view;
}

float BlockPieceManagerScoring::Score(const BlockPieceData& piece, const BoardView& view) {
  const ShapeTable& table = Table(piece);
  const BoardBits occupied = view.occupied;
  // Only lines this shape could ever fill are worth a look at each placement.
  const std::uint32_t completable = (_rowLines & view.near[table.maxOnRow]) |
                                    (_columnLines & view.near[table.maxOnColumn]) |
                                    (_houseLines & view.near[table.maxOnHouse]);
  float best = -1;
  bool found = false;
  for (const Placement& p : table.placements) {
    if (p.cells & occupied) continue;
    found = true;
    std::uint32_t candidates = p.lines & completable;
    if (!candidates) {
      // No placement can complete a line: fitting somewhere is all that counts.
      if (!completable && view.preFull == 0) return -1.0f;
      // With lines already full, a placement that touches no candidate still scores: one full line
      // and three cells give 1 - 0.333 = 0.667.
      if (view.preFull == 0) continue;
    }
    const BoardBits filled = occupied | p.cells;
    int count = view.preFull;
    BoardBits involved = 0;
    while (candidates) {
      const int i = std::countr_zero(candidates);
      candidates &= candidates - 1;
      const BoardBits line = _lines[i];
      if ((filled & line) == line) {
        ++count;
        // Merging by OR counts a cell where two completed lines cross once. Five cells filling a
        // row and a column through a shared corner leave none outside and score 2.
        involved |= p.cells & line;
      }
    }
    if (count > 0)
      best = std::max(best, static_cast<float>(count) - kOutsidePenalty * static_cast<float>(table.cellCount - PopCount(involved)));
  }
  return found ? best : -100.0f;
}

float BlockPieceManagerScoring::Score(const BlockPieceData& piece, const BoardMask& board, bool useHouses) {
  return Score(piece, View(board, useHouses));
}
