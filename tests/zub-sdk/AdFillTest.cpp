/*
 * Checks the ad fill figures: ads shown per counted game, times ten and rounded to an integer,
 * over the first, the last or all games, with -1 while there are too few games. A game start opens
 * an entry in two lists that hold up to twenty, the ads that follow are counted there with one
 * exception at the twentieth game, and each tenth start can move the fill floor. The helper is
 * static and its state lives in the save store, so tests drive starts and ads in order, then read
 * the figures.
 */
#include <gtest/gtest.h>

#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"
#include "zub-sdk/SdkStoreFixture.h"

namespace {

using ZUB::Helpers::AdFillTracking::AdFillData;
using ZUB::Helpers::AdFillTracking::ZUBAdFillHelper;
using ZUB::Saving::ZUBSave;

class AdFillTest : public SdkTests::SdkStoreFixture {
 protected:
  // One counted game per entry, with that many ads shown in it.
  static void PlayGames(const std::vector<int>& adsPerGame) {
    // The start must come before the ads, since an ad counts towards the game opened last.
    for (const int ads : adsPerGame) {
      ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied();
      for (int i = 0; i < ads; ++i) ZUBAdFillHelper::OnAdFill();
    }
  }
  static AdFillData Stored() { return ZUBAdFillHelper::AdFillData().Value(); }
  static int Floor() { return ZUBAdFillHelper::CFillFloorIdX().Value(); }
};

TEST_F(AdFillTest, AnEmptyStoreGivesNoFiguresAndAnUnsetFloor) {
  for (const int figure : {ZUBAdFillHelper::GetCFillFirst3(), ZUBAdFillHelper::GetCFillLast3(),
                           ZUBAdFillHelper::GetCFillLast10(), ZUBAdFillHelper::GetCFillFirst20(),
                           ZUBAdFillHelper::GetCFillLast20(), ZUBAdFillHelper::GetCFillLT()})
    EXPECT_EQ(figure, -1);
  EXPECT_EQ(Floor(), -1);
}

TEST_F(AdFillTest, AdsWithoutACountedGameOnlyRaiseTheLifetimeCount) {
  ZUBAdFillHelper::OnAdFill();
  ZUBAdFillHelper::OnAdFill();
  // The record holds two per-game lists, then the ads seen, then the games started.
  EXPECT_EQ(Stored(), (AdFillData{{}, {}, 2, 0}));
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLT(), -1);
  EXPECT_FALSE(ZUBSave::KeyExists("AdFillhHelperGameStarted"));
}

TEST_F(AdFillTest, ThreeGamesOfOneNoneAndOneAdRoundToSeven) {
  // 2 ads over 3 games, times ten, is 6.67, which rounds to 7.
  PlayGames({1, 0, 1});
  EXPECT_EQ(ZUBAdFillHelper::GetCFillFirst3(), 7);
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast3(), 7);
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLT(), 7);
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast10(), -1);
  EXPECT_EQ(ZUBSave::LoadInt("AdFillhHelperGameStarted", 0), 3) << "the game count is kept twice";
  EXPECT_EQ(Stored().gamesStarted, 3);
  PlayGames({3});
  EXPECT_EQ(ZUBAdFillHelper::GetCFillFirst3(), 7) << "the first games stay";
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast3(), 13) << "0 + 1 + 3 over three games";
}

struct FloorCase {
  const char* name;
  int adsOverNineGames;
  int startingFloor;  // -1 = never set
  int expectedFloor;
};

void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

class FloorTest : public AdFillTest, public ::testing::WithParamInterface<FloorCase> {};

// The step comes when the tenth game opens: the last ten are then games 1-9 and the fresh 0,
// so the ads are spread over games 1-9.
TEST_P(FloorTest, TheTenthGameMovesTheFloorOneStepByTheLastTensFill) {
  const FloorCase& c = GetParam();
  // An unset floor is left out of the store, not saved as -1; the first step then counts from 3.
  if (c.startingFloor != -1) ZUBSave::SaveInt("CFillFloorIDX", c.startingFloor);
  std::vector<int> games(9, 0);
  // Seven ads give games 1-7 one each; 30 give games 1-3 four each and games 4-9 three.
  for (int i = 0; i < c.adsOverNineGames; ++i) ++games[static_cast<std::size_t>(i % 9)];
  PlayGames(games);
  EXPECT_EQ(Floor(), c.startingFloor) << "games 1-9 leave the floor alone";
  ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied();
  // Over exactly ten games the figure equals the ad count itself: 6 keeps the floor, 7 raises it,
  // 5 lowers it.
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast10(), c.adsOverNineGames);
  EXPECT_EQ(Floor(), c.expectedFloor);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloorTest,
                         ::testing::Values(FloorCase{"SixStaysAtThree", 6, -1, 3},
                                           FloorCase{"SevenRaisesFromThree", 7, -1, 4},
                                           FloorCase{"FiveLowersFromThree", 5, -1, 2},
                                           FloorCase{"NoneLowers", 0, -1, 2},
                                           FloorCase{"NeverAboveFive", 30, 5, 5},
                                           FloorCase{"NeverBelowOne", 0, 1, 1},
                                           FloorCase{"RaisesAStoredFloor", 9, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdFillTest, OnlyEveryTenthGameMovesTheFloor) {
  PlayGames(std::vector<int>(10, 1));
  ASSERT_EQ(Floor(), 4) << "nine ads by the tenth start";
  // These are games 11-19. At the twentieth start the last ten are games 11-20, so game 10 and its
  // ad are outside the window.
  PlayGames(std::vector<int>(9, 0));
  EXPECT_EQ(Floor(), 4);
  ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied();
  EXPECT_EQ(Floor(), 3) << "no ad in the last ten at the twentieth start";
}

TEST_F(AdFillTest, TheTwentyFirstGameDropsTheOldestCurrentEntryButTheFirstListStays) {
  std::vector<int> games(21, 0);
  // Game 1 alone has ads, so its 5 tells which list still holds that game.
  games[0] = 5;
  PlayGames(games);
  const AdFillData data = Stored();
  ASSERT_EQ(data.currentFillCountsPerGameStarted.size(), 20u);
  ASSERT_EQ(data.firstFillCountsPerGameStarted.size(), 20u);
  EXPECT_EQ(data.firstFillCountsPerGameStarted.front(), 5);
  EXPECT_EQ(data.currentFillCountsPerGameStarted.front(), 0) << "game 1 left the current list";
  EXPECT_EQ(ZUBAdFillHelper::GetCFillFirst20(), 2) << "5 ads over 20 games: 2.5 rounds to even";
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast20(), 0);
  EXPECT_EQ(data.gamesStarted, 21);
}

// Once the first list has its twentieth entry it takes no more ads, so the ad shown in game 20
// reaches the current list only.
TEST_F(AdFillTest, TheTwentiethFirstGameIsNotCountedInTheFirstList) {
  PlayGames(std::vector<int>(20, 1));
  const AdFillData data = Stored();
  EXPECT_EQ(data.firstFillCountsPerGameStarted.back(), 0);
  EXPECT_EQ(data.currentFillCountsPerGameStarted.back(), 1);
  EXPECT_EQ(ZUBAdFillHelper::GetCFillFirst20(), 10) << "19 over 20 is 9.5, rounded to even";
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLast20(), 10);
}

struct LifetimeCase {
  int adsSeen;
  int gamesStarted;
  int expected;
};

TEST_F(AdFillTest, LifetimeFillRoundsHalvesToEven) {
  // 15 over 60 gives 2.5 and goes down to 2; 35 over 100 gives 3.5 and goes up to 4. A zero or
  // negative game count gives -1 in place of a division.
  const LifetimeCase cases[] = {{15, 60, 2}, {35, 100, 4}, {1, 3, 3}, {2, 3, 7}, {0, 5, 0}, {9, 0, -1}, {9, -4, -1}};
  for (const LifetimeCase& c : cases) {
    ZUBAdFillHelper::AdFillData().SetValue(AdFillData{{}, {}, c.adsSeen, c.gamesStarted});
    EXPECT_EQ(ZUBAdFillHelper::GetCFillLT(), c.expected) << c.adsSeen << " over " << c.gamesStarted;
  }
}

TEST_F(AdFillTest, AnUnreadableRecordCountsAsAnEmptyHistory) {
  // The bad text must neither throw nor block later counting: the next start and ad are recorded
  // as the first ones.
  ZUBSave::SaveString("AdFillData", "{not json");
  EXPECT_EQ(ZUBAdFillHelper::GetCFillLT(), -1);
  ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied();
  ZUBAdFillHelper::OnAdFill();
  EXPECT_EQ(Stored(), (AdFillData{{1}, {1}, 1, 1}));
}

}  // namespace
