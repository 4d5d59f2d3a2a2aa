// The board: size from the test tags, cells, geometry, fill counters and the reset sweep.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/scene/Transform.h"
#include "game/Grid/GridBlockDisplay.h"

using TestSupport::BoardTest;

namespace {

// Exercises a built board: how its size is chosen, how its cells are laid out, and how state
// changes reach the displays and the shared counters. Each test calls Build() first, with a tag
// string that can override the designer's size, then acts through grid and reads back cells,
// displays or ZUBUniques data. Cell state and what is drawn are checked separately, because a
// reset changes the first at once and the second over time.
struct SizeCase {
  const char* tag;
  int designer;
  int size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase; otherwise failures print the parameter as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "tags \"" << c.tag << "\", designer " << c.designer << " -> " << c.size;
}

// BoardTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BoardSize : public BoardTest, public ::testing::WithParamInterface<SizeCase> {};

}  // namespace

TEST_P(BoardSize, ChosenByTestTags) {
  const SizeCase& c = GetParam();
  Build(c.tag, c.designer);
  EXPECT_EQ(grid->Width(), c.size);
  EXPECT_EQ(grid->Height(), c.size);
  EXPECT_EQ(settings.width, c.size);  // the shared settings themselves change
  EXPECT_EQ(grid->useHouseMatches, c.size == 9);
  EXPECT_NE(grid->GetGridBlockAt(c.size - 1, c.size - 1), nullptr);
  EXPECT_EQ(grid->GetGridBlockAt(c.size, 0), nullptr);
  EXPECT_EQ(GridCalculations::DisplaySettings(), &settings);
}

// gs01 gives 8 and gs02 gives 9 whatever the designer chose, and gs01 wins in either order. A tag
// must match whole: xgs01 leaves the designer's 9.
INSTANTIATE_TEST_SUITE_P(Tags, BoardSize,
                         ::testing::Values(SizeCase{"", 9, 9}, SizeCase{"", 8, 8}, SizeCase{",gs01,", 9, 8},
                                           SizeCase{",gs02,", 8, 9}, SizeCase{",gs02,gs01,", 9, 8},
                                           SizeCase{",gs01,gs02,", 9, 8}, SizeCase{",xgs01,", 9, 9}));

TEST_F(BoardTest, CellsAreNamedPlacedAndEmpty) {
  Build(",gs01,");
  Engine::GameObject* board = scene.Find("Board");
  ASSERT_NE(board, nullptr);
  Engine::Transform* cell = board->transform().Find("Column 3/Grid Block [3,5]");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->gameObject().GetComponent<BlockPuzzle::Grid::GridBlock>(), grid->GetGridBlockAt(3, 5));
  EXPECT_EQ(Engine::Vector2(cell->position()), GridCalculations::PositionAt(3, 5));
  // Worked by hand as 3 - 3.5 and 5 - 3.5, so an error inside PositionAt cannot hide behind the
  // comparison above.
  EXPECT_EQ(Engine::Vector2(cell->position()), Engine::Vector2(-0.5f, 1.5f));
  auto* block = grid->GetGridBlockAt(3, 5);
  EXPECT_FALSE(block->IsActive());
  EXPECT_FALSE(block->Display->IsVisible());
  EXPECT_EQ(block->Display->GridIndices(), (V{3, 5}));
  EXPECT_EQ(grid->Matches().size(), size_t(GridManager::MAX_MATCH_COMBO));
}

TEST_F(BoardTest, AvailabilityAndFill) {
  Build(",gs01,");
  EXPECT_FALSE(grid->IsAvailable(-1, 0));
  EXPECT_FALSE(grid->IsAvailable(0, 8));
  EXPECT_TRUE(grid->IsAvailable(V{7, 7}));
  EXPECT_EQ(grid->PercentFilled(), 0.0f);
  // Four rows of eight fill 32 of 64 cells, exactly 0.5.
  for (int y = 0; y < 4; ++y) FillRow(y, {});
  EXPECT_EQ(grid->PercentFilled(), 0.5f);
  EXPECT_FALSE(grid->IsAvailable(2, 3));
  // Potential placements do not make a cell unavailable.
  grid->SetPotentialPlacement(V{2, 6});
  EXPECT_TRUE(grid->IsAvailable(2, 6));
  auto copy = grid->Copy();
  EXPECT_TRUE(copy(7, 3));
  EXPECT_FALSE(copy(7, 4));
  EXPECT_FALSE(copy(2, 6));
  // Activating a cell clears its potential mark.
  grid->SetIndexActive(V{2, 6}, true);
  EXPECT_FALSE(grid->GetGridBlockAt(2, 6)->IsPotentialPlacement());
  EXPECT_EQ(grid->PotentialMask().Count(), 0);
  // The counters are refreshed by this call: 32 cells from the rows plus the one just activated
  // make 33, leaving 31 of 64.
  grid->UpdateCellFillCount();
  EXPECT_EQ(ZUBUniques::Shared()->Data.cCurrentCellsFilled, 33);
  EXPECT_EQ(ZUBUniques::Shared()->Data.cCurrentCellsOpen, 31);
}

TEST_F(BoardTest, ResetSweepsFromTheTopRow) {
  Build(",gs02,");
  for (int y = 0; y < 9; ++y) FillRow(y);
  const double t0 = Engine::Time::time();
  grid->ResetGrid();
  EXPECT_EQ(Active(), 0);  // the state changes at once
  EXPECT_EQ(ZUBUniques::Shared()->Data.cCurrentCellsOpen, 81);
  // Reads the sprite and not IsActive(), which is already false for the whole board.
  auto shown = [&](int x, int y) { return grid->GetGridBlockAt(x, y)->Display->blockSpriteRenderer->enabled(); };
  // Steps are half the 0.01 s between neighbouring cells, fine enough to catch one hidden while
  // the next still shows. The last of 81 cells goes 80 * 0.01 s after the first: 0.39 + 0.80 =
  // 1.19.
  auto stepTo = [&](double t) {
    while (Engine::Time::time() < t0 + t) scene.Step(0.005f);
  };
  // [0, 8] goes at 0.39 s, [8, 0] at 1.19 s.
  stepTo(0.385);
  EXPECT_TRUE(shown(0, 8));
  stepTo(0.395);
  EXPECT_FALSE(shown(0, 8));
  EXPECT_TRUE(shown(1, 8));  // its turn comes at 0.40 s
  EXPECT_TRUE(shown(0, 7));
  stepTo(1.18);
  EXPECT_TRUE(shown(8, 0));
  stepTo(1.20);
  EXPECT_FALSE(shown(8, 0));
}

TEST_F(BoardTest, ShieldsShowTheirCount) {
  Build(",gs01,");
  grid->SetIndexActive(V{1, 1}, true);
  grid->SetIndexShields(V{1, 1}, 3);
  auto* d = grid->GetGridBlockAt(1, 1)->Display;
  EXPECT_EQ(d->ShieldsShown(), 3);
  EXPECT_TRUE(d->shieldDisplay->activeSelf());
  // A count of zero hides the shield object altogether.
  grid->SetIndexShields(V{1, 1}, 0);
  EXPECT_FALSE(d->shieldDisplay->activeSelf());
}
