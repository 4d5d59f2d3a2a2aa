// Lines, clearing, scoring, streaks, combos and shields.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/render/Texture.h"
#include "game/Grid/GridBlockDisplay.h"
#include "TrayFixture.h"

using TestSupport::BoardTest;
using Engine::Vector2;

namespace {

// Drops through the tray and the pointer; every slot offers a single cell unless a test
// offers another shape, so the tray check never ends the game by accident.
class DropTest : public TestSupport::TrayTest {
 protected:
  void Begin(const std::string& tag, int boardSize = 9) {
    BuildTray(tag, boardSize);
    SetTray({"000010000"});
  }
  // Twelve clearing drops of one cell on an 8x8 board; the points of the twelfth.
  int TwelfthDropPoints() {
    int before = 0;
    for (int i = 1; i <= 12; ++i) {
      FillRow(0, {0});
      before = ScoreManager::CurrentScore();
      Drop("000010000", V{0, 0});
    }
    EXPECT_EQ(grid->Streak(), 12);
    return ScoreManager::CurrentScore() - before;
  }
};

}  // namespace

TEST_F(BoardTest, LinesAreFoundRowsColumnsHousesInOrder) {
  Build(",gs02,");
  FillColumn(8);
  FillRow(0);
  // House 4: cells (3..5, 3..5).
  for (int c = 0; c < 9; ++c) grid->SetIndexActive(V{3 + c % 3, 3 + c / 3}, true);
  ASSERT_EQ(grid->GetBreakIndicesList(), 3);
  const auto& m = grid->Matches();
  std::vector<V> row, column, house;
  for (int x = 0; x < 9; ++x) row.push_back({x, 0});
  for (int y = 0; y < 9; ++y) column.push_back({8, y});
  for (int c = 0; c < 9; ++c) house.push_back({3 + c % 3, 3 + c / 3});
  EXPECT_EQ(m[0].GridIndices, row);
  EXPECT_EQ(m[1].GridIndices, column);
  EXPECT_EQ(m[2].GridIndices, house);
  EXPECT_TRUE(m[3].GridIndices.empty());
  EXPECT_EQ(grid->MatchCount(), 3);
  // A later search empties the table in place.
  grid->ResetGrid();
  EXPECT_EQ(grid->GetBreakIndicesList(), 0);
  EXPECT_TRUE(grid->Matches()[0].GridIndices.empty());
}

TEST_F(BoardTest, PotentialPlacementsCountAsFilled) {
  Build(",gs01,");
  FillRow(2, {5});
  EXPECT_EQ(grid->GetBreakIndicesList(), 0);
  grid->SetPotentialPlacement(V{5, 2});
  EXPECT_EQ(grid->GetBreakIndicesList(), 1);
}

TEST_F(BoardTest, HousesNeverCountOnEightByEight) {
  Build(",gs01,");
  for (int c = 0; c < 9; ++c) grid->SetIndexActive(V{c % 3, c / 3}, true);
  EXPECT_EQ(grid->GetBreakIndicesList(), 0);
  grid->useHouseMatches = true;  // even when forced on, no house fits the 8x8 search
  BlockPuzzle::Grid::BoardMask temp = grid->Copy();
  int involved = -1;
  EXPECT_EQ(grid->GetMatchCount(temp, {{0, 0}}, involved), 0);
  EXPECT_EQ(involved, 0);
}

TEST_F(DropTest, OneRowDropScores21WithoutPopUps) {
  Begin(",gs01,");
  FillRow(0, {5, 6, 7});
  Drop("000111000", V{6, 0});  // the middle row lands on y = 0
  EXPECT_EQ(ScoreManager::CurrentScore(), 21);
  EXPECT_EQ(grid->Streak(), 1);
  EXPECT_EQ(combo->ShownCount(), 0);
  EXPECT_EQ(streak->ShownCount(), 0);
  EXPECT_EQ(ScoreManager::CurrentMatches(), 1);
  EXPECT_EQ(ScoreManager::CurrentPiecesPlaced(), 1);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(save->SaveCount(), 1);  // the release asks for one save, after the whole drop
  EXPECT_EQ(grid->LastPlacedPosition(), GridCalculations::PositionAt(6, 0));
  EXPECT_EQ(ZUBUniques::Shared()->Data.cCurrentCellsFilled, 0);
  EXPECT_EQ(ZUBUniques::Shared()->Data.cCurrentCellsOpen, 64);
}

TEST_F(DropTest, SecondClearingDropShowsComboAndStreak) {
  Begin(",gs01,");
  FillRow(0, {7});
  Drop("000010000", V{7, 0});
  ASSERT_EQ(ScoreManager::CurrentScore(), 19);
  // Row 1 and column 0 both wait for (0, 1).
  FillRow(1, {0});
  FillColumn(0, {1});
  Drop("000010000", V{0, 1});
  EXPECT_EQ(ScoreManager::CurrentScore(), 19 + 1 + 2 * 2 * 18);
  EXPECT_EQ(grid->Streak(), 2);
  EXPECT_EQ(combo->ShownCount(), 1);
  EXPECT_EQ(combo->LastIndex(), 0);  // the picture for 2 lines
  EXPECT_EQ(streak->ShownCount(), 1);
  EXPECT_EQ(streak->LastStreak(), 2);
  EXPECT_EQ(streak->LastIndex(), 0);
  EXPECT_EQ(ScoreManager::CurrentMatches(), 3);
}

TEST_F(DropTest, DropWithoutClearEndsTheStreakWithoutSv02) {
  Begin(",gs01,sv01,");
  FillRow(0, {7});
  Drop("000010000", V{7, 0});
  ASSERT_EQ(grid->Streak(), 1);
  Drop("000010000", V{3, 3});
  EXPECT_EQ(grid->Streak(), 0);
  EXPECT_EQ(ScoreManager::CurrentScore(), 19 + 1);
}

TEST_F(DropTest, Sv02StreakLastsWhileEveryTrayClears) {
  Begin(",gs01,sv02,");
  ASSERT_TRUE(grid->LongStreakContinue());
  // First tray: one clearing drop, two that clear nothing; the refill keeps the streak.
  FillRow(0, {7});
  Drop("000010000", V{7, 0}, "", 0);
  Drop("000010000", V{3, 3}, "", 1);
  EXPECT_EQ(grid->Streak(), 1) << "a drop without a clear keeps the streak";
  Drop("000010000", V{5, 5}, "", 2);
  EXPECT_EQ(grid->Streak(), 1) << "the tray had a clearing drop";
  EXPECT_FALSE(grid->ContinueStreak());
  // Second tray: the streak grows and multiplies.
  FillRow(1, {7});
  Drop("000010000", V{7, 1}, "", 0);
  EXPECT_EQ(grid->Streak(), 2);
  EXPECT_EQ(ScoreManager::CurrentScore(), 19 + 1 + 1 + 1 + 2 * 18);
  Drop("000010000", V{4, 4}, "", 1);
  Drop("000010000", V{4, 5}, "", 2);
  EXPECT_EQ(grid->Streak(), 2);
  // Third tray: no clear at all ends it at the refill.
  Drop("000010000", V{2, 4}, "", 0);
  Drop("000010000", V{2, 5}, "", 1);
  EXPECT_EQ(grid->Streak(), 2) << "the streak ends only when the whole tray is used";
  Drop("000010000", V{2, 6}, "", 2);
  EXPECT_EQ(grid->Streak(), 0);
}

TEST_F(DropTest, ResetEndsTheStreak) {
  Begin(",gs01,sv02,");
  FillRow(0, {7});
  Drop("000010000", V{7, 0});
  grid->ResetGrid();
  EXPECT_EQ(grid->Streak(), 0);
  EXPECT_FALSE(grid->ContinueStreak());
}

TEST_F(DropTest, OfferModeCapsTheMultiplierAtTen) {
  Begin(",gs01,cc30,");
  ASSERT_TRUE(OfferManager::IsOfferMode());
  EXPECT_EQ(TwelfthDropPoints(), 1 + 10 * 18);
  // Offer mode hands every gain to the offer manager too.
  EXPECT_EQ(offer->PointCountSinceAd(), ScoreManager::CurrentScore());
}

TEST_F(DropTest, OutsideOfferModeTheStreakMultipliesFully) {
  Begin(",gs01,cc10,");
  ASSERT_FALSE(OfferManager::IsOfferMode());
  EXPECT_EQ(TwelfthDropPoints(), 1 + 12 * 18);
}

TEST_F(DropTest, ThreeByThreeCompletesTenLinesOnNineByNine) {
  Begin(",gs02,");
  // Houses 0, 1, 3, 4, rows 2-4 and columns 2-4, except where the piece lands (2..4, 2..4).
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) {
      bool inHouse = x < 6 && y < 6;
      bool inCross = (x >= 2 && x <= 4) || (y >= 2 && y <= 4);
      bool underPiece = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      if ((inHouse || inCross) && !underPiece) grid->SetIndexActive(V{x, y}, true);
    }
  ASSERT_EQ(grid->GetBreakIndicesList(), 0);
  Drop("111111111", V{3, 3});
  EXPECT_EQ(grid->MatchCount(), 10);
  EXPECT_EQ(ScoreManager::CurrentScore(), 9 + 10 * 18);
  EXPECT_EQ(combo->LastIndex(), 2);  // 4 or more lines
  EXPECT_EQ(Active(), 0);
}

TEST_F(DropTest, LinesBeyondTheTableAreClearedAndScored) {
  Begin(",gs02,");
  // Rows and columns 3-5 outside the centre house, kept full by shields from earlier clears:
  // houses 1, 3, 5 and 7 are full before the drop.
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) {
      bool inCross = (x >= 3 && x <= 5) || (y >= 3 && y <= 5);
      bool centre = x >= 3 && x <= 5 && y >= 3 && y <= 5;
      if (inCross && !centre) grid->SetIndexActive(V{x, y}, true);
    }
  Drop("111111111", V{4, 4});
  // 3 rows, 3 columns, houses 1, 3, 4, 5, 7.
  EXPECT_EQ(grid->MatchCount(), 11);
  EXPECT_EQ(grid->Matches()[10].GridIndices.front(), (V{3, 6}));  // house 7, the last line
  EXPECT_EQ(ScoreManager::CurrentScore(), 9 + 11 * 18);
  EXPECT_EQ(ScoreManager::CurrentMatches(), 11);
  EXPECT_EQ(Active(), 0);
}

TEST_F(DropTest, ShieldSurvivesOneClearAndFallsOnTheSecondVisit) {
  Begin(",gs01,");
  // One shield, one line: the block stays with none left.
  FillRow(0, {7});
  Drop("000010000", V{7, 0}, "000010000");
  EXPECT_TRUE(grid->GetGridBlockAt(7, 0)->IsActive());
  EXPECT_EQ(grid->GetGridBlockAt(7, 0)->Shields(), 0);
  EXPECT_EQ(Active(), 1);
  grid->ResetGrid();
  // One shield on a row and a column: the second visit removes it.
  FillRow(3, {3});
  FillColumn(3, {3});
  Drop("000010000", V{3, 3}, "000010000");
  EXPECT_FALSE(grid->GetGridBlockAt(3, 3)->IsActive());
  EXPECT_EQ(grid->GetGridBlockAt(3, 3)->Shields(), 0);
  EXPECT_EQ(Active(), 0);
  // Two shields on two lines: it survives both visits.
  FillRow(5, {2});
  FillColumn(2, {5});
  Drop("000010000", V{2, 5}, "000020000");
  EXPECT_TRUE(grid->GetGridBlockAt(2, 5)->IsActive());
  EXPECT_EQ(grid->GetGridBlockAt(2, 5)->Shields(), 0);
  EXPECT_EQ(Active(), 1);
}

TEST_F(DropTest, ShieldedLineStaysFullAndClearsAgain) {
  Begin(",gs01,");
  FillRow(0, {7});
  for (int x = 0; x < 7; ++x) grid->SetIndexShields(V{x, 0}, 1);
  Drop("000010000", V{7, 0});
  // Every block but the dropped one survived: the row is no longer full, one cell short.
  EXPECT_EQ(Active(), 7);
  Drop("000010000", V{7, 0});
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(grid->Streak(), 2);
}

TEST_F(BoardTest, PreviewMarksPlacementAndBreakableCells) {
  Build(",gs01,");
  FillRow(4, {3, 4, 5});
  BlockPieceData bar("000111000");
  EXPECT_TRUE(grid->UpdateGridPlacement(bar.GetAllOverlappingIndices({4, 4})));
  EXPECT_TRUE(grid->GetGridBlockAt(3, 4)->IsPotentialPlacement());
  EXPECT_TRUE(grid->GetGridBlockAt(3, 4)->Display->IsHighlighted());
  EXPECT_TRUE(grid->GetGridBlockAt(0, 4)->IsBreakable());
  EXPECT_TRUE(grid->GetGridBlockAt(0, 4)->Display->IsShownBreakable());
  EXPECT_FALSE(grid->GetGridBlockAt(0, 3)->IsBreakable());
  // Moving over a spot that does not fit clears both kinds of marks.
  EXPECT_FALSE(grid->UpdateGridPlacement(bar.GetAllOverlappingIndices({1, 4})));
  EXPECT_EQ(grid->PotentialMask().Count(), 0);
  EXPECT_FALSE(grid->GetGridBlockAt(0, 4)->IsBreakable());
  EXPECT_FALSE(grid->GetGridBlockAt(3, 4)->Display->IsHighlighted());
  // Off the board.
  EXPECT_FALSE(grid->UpdateGridPlacement(bar.GetAllOverlappingIndices({0, 0})));
}

TEST_F(BoardTest, DropHandsSpritesAndShieldsInFootprintOrder) {
  Build(",gs01,");
  auto texture = std::make_shared<Engine::Texture>(1, 1);
  Engine::Sprite a("a", texture, 1), b("b", texture, 1);
  BlockPieceData bar("000111000/");
  auto footprint = bar.GetAllOverlappingIndices({4, 4});
  grid->PlacePiece(footprint, {4, 4}, {&a, &b, &a, &b}, {0, 2}, Vector2(1, 1));
  EXPECT_EQ(grid->GetGridBlockAt(3, 4)->Display->BlockSprite(), &a);
  EXPECT_EQ(grid->GetGridBlockAt(4, 4)->Display->BlockSprite(), &b);
  EXPECT_EQ(grid->GetGridBlockAt(2, 4)->Display->BlockSprite(), &b);  // the bar's outer cell comes last
  EXPECT_EQ(grid->GetGridBlockAt(4, 4)->Shields(), 2);
  EXPECT_EQ(grid->GetGridBlockAt(2, 4)->Shields(), 0);  // past the shield list
  EXPECT_EQ(grid->LastPlacedPosition(), GridCalculations::PositionAt(4, 4));
}

TEST_F(DropTest, PlacedBlocksStartFromTheHeldPieceAndEndOnTheirCells) {
  Begin(",gs01,");
  // Off the cell's middle: the designer's centre offset puts the held piece beside it.
  manager->pieceCenterOffset = Vector2(0.3f, -0.2f);
  SetTray({"000111000/"});
  ASSERT_TRUE(DragTo(0, {4, 4}));
  const Vector2 offset = pointer.HeldCentreAtRelease() - GridCalculations::PositionAt(4, 4);
  ASSERT_GT(offset.Magnitude(), 0.1f);
  for (int x = 2; x <= 5; ++x) {
    const auto* display = grid->GetGridBlockAt(x, 4)->Display;
    EXPECT_EQ(display->InitialOffset, offset) << "cell (" << x << ", 4) starts where the piece was, ("
                                              << offset.x << ", " << offset.y << ") from it";
  }
  Idle(60);
  for (int x = 2; x <= 5; ++x) {
    const auto* display = grid->GetGridBlockAt(x, 4)->Display;
    EXPECT_EQ(display->totalBlockTransform->localPosition(), Engine::Vector3::Zero()) << "at its cell";
  }
}
