// The game and its app profile through the real input path: a new game and a game over as
// the profile hears of them, and the game time it counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

using TestSupport::CountOf;
using TestSupport::GameTest;
using V = Engine::Vector2Int;

constexpr const char* kTag = ",gs01,";

class ProfileInGameTest : public GameTest {
 protected:
  // On the 8×8 board (no square clears): two single cells to drop at (0, 0) and (1, 1) and a
  // 3×3 square that then fits nowhere; every row and column keeps a hole, so nothing clears.
  void TwoMovesFromTheEnd() {
    const char* shapes[] = {"000010000", "000010000", "111111111"};
    for (int i = 0; i < 3; ++i) {
      manager->pieces[i]->SetPieces(BlockPieceData(shapes[i]), false);
      manager->pieces[i]->SetUsed(false);
    }
    std::vector<V> holes{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int d = 2; d < grid->Width(); ++d) holes.push_back({d, d});
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (std::find(holes.begin(), holes.end(), V{x, y}) == holes.end()) grid->SetIndexActive(V{x, y}, true);
  }
  void PlayToGameOver() {
    TwoMovesFromTheEnd();
    ASSERT_TRUE(pointer.DragTo(*manager, 0, {0, 0}));
    ASSERT_TRUE(pointer.DragTo(*manager, 1, {1, 1}));
    ASSERT_TRUE(gameOver->IsOver);
  }
  int Count(const std::string& name) const { return CountOf(Events(), name); }
};

TEST_F(ProfileInGameTest, EveryNewGameAndEveryGameOverReachTheProfileOnce) {
  Launch(kTag, 8);
  ASSERT_TRUE(profile);
  EXPECT_EQ(ZUBUniques::Shared(), profile);
  EXPECT_EQ(Count("cGameStarted"), 1) << "the first launch starts a game";
  EXPECT_EQ(profile->Data.cLTGamesStarted, 1);
  EXPECT_EQ(Count("cGameWon"), 0);

  PlayToGameOver();
  EXPECT_EQ(Count("cGameWon"), 1);
  EXPECT_EQ(Count("cGameWon1"), 1);
  EXPECT_EQ(profile->Data.cLTGamesWon, 1);
  EXPECT_EQ(profile->Data.cWinStreak, 1);
  pointer.Idle(30);
  EXPECT_EQ(Count("cGameWon"), 1) << "the end screen sends nothing more";

  // The tap counts once the menu is up; the new tray once the old board has run off.
  for (int i = 0; i < 600 && !gameOver->MenuShowing(); ++i) Frames(1);
  pointer.Press({0, 0});  // the tap on the game-over screen
  pointer.Release();
  for (int i = 0; i < 600 && manager->TrayHeld(); ++i) Frames(1);
  ASSERT_FALSE(gameOver->IsOver);
  EXPECT_EQ(Count("cGameStarted"), 2);
  EXPECT_EQ(profile->Data.cLTGamesStarted, 2);

  PlayToGameOver();
  EXPECT_EQ(Count("cGameWon"), 2) << "one per game";
  EXPECT_EQ(profile->Data.cLTGamesWon, 2);
}

TEST_F(ProfileInGameTest, GameTimeRunsWhilePlayingStopsWhenOverAndRestartsWithTheNextGame) {
  Launch(kTag, 8);
  EXPECT_LT(profile->Data.cGameTime(), 0) << "each launch starts from -1";
  Frames(180);
  const int playing = profile->Data.cGameTime();
  EXPECT_GE(playing, 1);
  EXPECT_LE(playing, 2);
  PlayToGameOver();
  const int atTheEnd = profile->Data.cGameTime();
  Frames(240);
  EXPECT_EQ(profile->Data.cGameTime(), atTheEnd) << "the end screen is not game time";
  pointer.Press({0, 0});
  pointer.Release();
  Frames(30);
  EXPECT_EQ(profile->Data.cGameTime(), 0) << "half a second into the new game";
}

TEST_F(ProfileInGameTest, TheBoardKeepsTheProfileCellCounters) {
  Launch(kTag, 8);
  ASSERT_TRUE(DropSlot(0));
  const int filled = grid->ActiveMask().Count();
  EXPECT_EQ(profile->Data.cCurrentCellsFilled, filled);
  EXPECT_EQ(profile->Data.cCurrentCellsOpen, grid->Width() * grid->Height() - filled);
}

}  // namespace
