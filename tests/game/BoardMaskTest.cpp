// The bit-per-cell fit test and line counting against a plain cell-by-cell reading.
#include <gtest/gtest.h>

#include <random>

#include "BoardFixture.h"
#include "game/Grid/BoardMask.h"
#include "game/Pieces/PieceData.h"

using BlockPuzzle::Grid::BoardMask;
using TestSupport::BoardTest;

namespace {

// Every variant of a few shapes and all four bars.
std::vector<BlockPieceData> Shapes() {
  std::vector<BlockPieceData> out;
  PieceData bars;
  bars.Is4x1 = bars.Is5x1 = true;
  bars.AddPiecesToList(out);
  for (auto rows : std::vector<std::array<PieceData::Vector3Int, 3>>{
           {{{1, 0, 0}, {1, 0, 0}, {1, 1, 1}}}, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
           {{{0, 1, 0}, {1, 1, 1}, {0, 0, 0}}}, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}}) {
    PieceData row;
    row.Rows = rows;
    // With all four switches on, the lopsided shapes are tested in their turned and mirrored forms
    // too.
    row.RotationCW = row.RotationCCW = row.Rotation180 = row.FlipHorizontal = true;
    row.AddPiecesToList(out, 1);
  }
  return out;
}

// The plain reading that the bit test is held against. Bounds are checked before Get, so no cell
// outside the board is ever read, and the first bad cell settles the answer.
bool FitsAt(const BoardMask& board, const BlockPieceData& piece, int x, int y) {
  for (auto c : piece.GetAllOverlappingIndices({x, y}))
    if (!board.InBounds(c.x, c.y) || board.Get(c.x, c.y)) return false;
  return true;
}

}  // namespace

TEST(BoardMask, PlacementsMatchCellByCellTest) {
  // A fixed seed gives the same boards on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  const auto shapes = Shapes();
  for (int size : {8, 9}) {
    for (int fill : {0, 30, 50, 70, 90}) {
      for (int trial = 0; trial < 20; ++trial) {
        BoardMask board(size, size);
        for (int x = 0; x < size; ++x)
          for (int y = 0; y < size; ++y) board.Set(x, y, int(rng() % 100) < fill);
        for (const auto& piece : shapes) {
          // The mask is built from the piece placed at (0, 0), so a bit of the placements stands
          // for the piece moved to that cell.
          BlockPuzzle::Grid::PieceMask mask(piece.GetAllOverlappingIndices({0, 0}));
          auto placements = mask.Placements(board);
          bool any = false;
          for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
              bool expected = FitsAt(board, piece, x, y);
              any |= expected;
              ASSERT_EQ(bool((placements >> board.Bit(x, y)) & 1), expected)
                  << piece.ToString() << " at " << x << "," << y << " on " << size << " fill " << fill;
            }
          // The shift drops one bit per cell, 64 on the smaller board and 81 on the larger, so
          // whatever remains lies beyond the last cell.
          ASSERT_EQ(placements >> (size * size), 0) << "no bits past the board";
          ASSERT_EQ(mask.Fits(board), any);
        }
      }
    }
  }
}

TEST_F(BoardTest, CanPlaceOnTheLiveBoard) {
  Build(",gs01,");
  BlockPieceData vertical5("010010010////"), horizontal5("000111000//"), square("111111111");
  EXPECT_TRUE(grid->CanPlace(vertical5));
  for (int y = 0; y < 8; ++y) FillRow(y, {6});  // one free column
  EXPECT_TRUE(grid->CanPlace(vertical5));
  EXPECT_FALSE(grid->CanPlace(horizontal5));
  EXPECT_FALSE(grid->CanPlace(square));
  // A bar of five reaches two cells either side of its centre, so in a free column of eight the
  // centre can only stand at y = 2, 3, 4 or 5.
  EXPECT_EQ(BlockPuzzle::Grid::PopCount(grid->PlacementMask(vertical5)), 4);  // centres y = 2..5
  // This splits the free column into runs of four (y = 0..3) and three (y = 5..7), both too short
  // for the bar, while a single cell still fits.
  grid->SetIndexActive(Engine::Vector2Int{6, 4}, true);
  EXPECT_FALSE(grid->CanPlace(vertical5));
  EXPECT_TRUE(grid->CanPlace(BlockPieceData("000010000")));
}

TEST_F(BoardTest, GetMatchCountCountsLinesAndInvolvedCells) {
  Build(",gs02,");
  // `involved` is the number of the piece's cells that lie on at least one full line, not the
  // number of cells in those lines.
  struct Case {
    std::vector<V> filled;
    std::vector<V> piece;
    int lines;
    int involved;
  };
  std::vector<V> row0, col0, house8;
  for (int i = 0; i < 9; ++i) {
    row0.push_back({i, 0});
    col0.push_back({0, i});
    // Nine steps walk the 3 by 3 house in the far corner: i = 0 gives (6, 6), i = 5 gives (8, 7)
    // and i = 8 gives (8, 8).
    house8.push_back({6 + i % 3, 6 + i / 3});
  }
  auto join = [](std::vector<V> a, const std::vector<V>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // In the last case the row, the column and the house make three lines. (0, 0) and (8, 8) lie on
  // them, and (-1, 0) is off the board and adds nothing, so two cells are involved.
  std::vector<Case> cases = {
      {{}, {{4, 4}}, 0, 0},
      {row0, {{0, 0}, {1, 1}}, 1, 1},
      {join(row0, col0), {{0, 0}, {1, 0}, {0, 1}, {5, 5}}, 2, 3},  // (0, 0) on two lines counts once
      {house8, {{6, 6}, {7, 8}, {5, 8}}, 1, 2},
      {join(join(row0, col0), house8), {{0, 0}, {8, 8}, {-1, 0}}, 3, 2},
  };
  for (const auto& c : cases) {
    // Each case fills its own copy, so the live board stays empty and no case sees another's
    // cells.
    BoardMask temp = grid->Copy();
    for (V v : c.filled) temp.Set(v, true);
    // Starting at -1 shows that the call writes the count even when the answer is 0.
    int involved = -1;
    EXPECT_EQ(grid->GetMatchCount(temp, c.piece, involved), c.lines);
    EXPECT_EQ(involved, c.involved);
  }
  // The same full house that made one line above must now make none.
  grid->useHouseMatches = false;
  BoardMask temp = grid->Copy();
  for (V v : house8) temp.Set(v, true);
  int involved = -1;
  EXPECT_EQ(grid->GetMatchCount(temp, {{6, 6}}, involved), 0);
}
