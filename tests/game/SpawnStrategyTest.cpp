// The spawn strategy: pool choice, spawn types and their weights, shape ranking, refills and
// the continue tray.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/Random.h"
#include "TrayFixture.h"

namespace {

using TestSupport::TrayTest;
using Type = BlockPieceManager::SpawnType;
using V = Engine::Vector2Int;

// The plain definition of a shape's score, on the board's own line counting.
float LiteralScore(const BlockPuzzle::Grid::GridManager& grid, const BlockPieceData& piece) {
  // Tries the shape at each position where all its cells are free. A placement that completes
  // lines scores their number, less 0.111 for each point of the piece's score not involved in
  // them. One that completes none scores -1, and a shape that fits nowhere -100.
  std::vector<V> offsets;
  piece.GetAllOverlappingIndices({0, 0}, offsets);
  auto copy = grid.Copy();
  float best = -1;
  bool found = false;
  for (int x = 0; x < grid.Width(); ++x)
    for (int y = 0; y < grid.Height(); ++y) {
      if (!std::all_of(offsets.begin(), offsets.end(), [&](V d) { return grid.IsAvailable(x + d.x, y + d.y); }))
        continue;
      std::vector<V> cells;
      for (V d : offsets) cells.push_back({x + d.x, y + d.y});
      for (V c : cells) copy.Set(c, true);
      int involved = 0;
      int lines = grid.GetMatchCount(copy, cells, involved);
      if (lines > 0) best = std::max(best, lines - 0.111f * (piece.GetScore() - involved));
      // Takes the shape off again, so the next position starts from the board as it was.
      for (V c : cells) copy.Set(c, false);
      found = true;
    }
  return found ? best : -100;
}

// Adds to the tray fixture a way to compare many draws with expected weights and to fill the board
// to a given share.
class SpawnTest : public TrayTest {
 protected:
  // Frequencies of the spawn types over n draws.
  std::map<Type, double> Frequencies(const std::string& tag, int moves, int score, int best, int n = 4000) {
    std::map<Type, double> f;
    for (int i = 0; i < n; ++i) f[manager->DetermineSpawnType(moves, tag, score, best)] += 1.0 / n;
    return f;
  }
  void ExpectWeights(const std::map<Type, double>& f, float o, float r, float t) {
    auto at = [&](Type k) { return f.count(k) ? f.at(k) : 0.0; };
    // Over 4000 draws the standard deviation of a frequency is at most sqrt(0.25 / 4000) = 0.008,
    // so 0.025 leaves about three of them for chance.
    EXPECT_NEAR(at(Type::Optimal), o, 0.025);
    EXPECT_NEAR(at(Type::Random), r, 0.025);
    EXPECT_NEAR(at(Type::Terrible), t, 0.025);
  }
  void FillFraction(float fraction) {
    // Rounds to whole cells: of 81, 0.4 gives 32 and 0.6 gives 49. Cells are only switched on, in
    // the same order each time, so a second call can raise the fill but not lower it.
    int n = static_cast<int>(fraction * grid->Width() * grid->Height() + 0.5f);
    for (int i = 0; i < n; ++i) grid->SetIndexActive(V{i / grid->Height(), i % grid->Height()}, true);
  }
};

TEST_F(SpawnTest, PoolOptionChosenByTheLastMatchingTagInTestOrder) {
  struct Case { const char* tag; std::string expect; };
  // What decides is the order in which the manager tests for the tags, not their order in the
  // string: ",pd14,pd11," gives option 3 although pd11 stands last. The rows show pd50 tested
  // after pd11, and pd12 after pd50. Without a pool tag the manager's own pool stays.
  const std::vector<Case> cases = {{",gs02,", "designer"}, {",pd11,", "0"}, {",pd50,", "4"}, {",pd12,", "1"},
                                   {",pd13,", "2"}, {",pd14,", "3"}, {",pd14,pd11,", "3"}, {",pd50,pd11,", "4"},
                                   {",pd12,pd50,", "1"}};
  for (const Case& c : cases) {
    BlockPieceManager m;
    m.pieceDataPool.devDescription = "designer";
    m.pieceDataPool.basePieceList = {Single()};
    for (int i = 0; i < 5; ++i) {
      PieceDataPool option;
      option.devDescription = std::to_string(i);
      option.basePieceList = {Pair()};
      m.poolOptions.push_back(option);
    }
    // Has to be set before Initialize, which picks the pool by this tag.
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = c.tag;
    m.Initialize();
    EXPECT_EQ(m.pieceDataPool.devDescription, c.expect) << c.tag;
    EXPECT_FALSE(m.pieceDataPool.baseList.empty()) << "the chosen pool is initialised";
  }
}

TEST_F(SpawnTest, FixedTagsGiveTheirWeights) {
  BuildTray(",gs02,");
  // The high score over a low best has no effect under these tags. Fifty draws make it very
  // unlikely that a weighted mix passes: at a Random weight of 0.6 the chance is 0.6^50, under
  // 1e-11.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(manager->DetermineSpawnType(100, ",gs02,pd11,", 5000, 100), Type::Random);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(manager->DetermineSpawnType(100, ",gm01,gm02,", 5000, 100), Type::Random);
  ExpectWeights(Frequencies(",gm02,", 0, 0, 0), 0.3f, 0.5f, 0.2f);
  ExpectWeights(Frequencies(",gm06,", 0, 0, 0), 0.3f, 0.45f, 0.25f);
  ExpectWeights(Frequencies(",gm07,", 0, 0, 0), 0.4f, 0.2f, 0.4f);
  ExpectWeights(Frequencies(",gm02,gm08,", 0, 0, 0), 0.3f, 0.5f, 0.2f);
  EXPECT_EQ(manager->DetCycleGm08(), 0) << ",gm02, decides before the cycle is touched";
}

TEST_F(SpawnTest, Gm08CyclesOptimalRandomTerrible) {
  BuildTray(",gm08,");
  // Seven draws go twice round the cycle and begin a third, so both the wrap and the position kept
  // between calls are checked.
  std::vector<Type> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(manager->DetermineSpawnType(0, ",gm08,", 0, 0));
  EXPECT_EQ(seen, (std::vector<Type>{Type::Optimal, Type::Random, Type::Terrible, Type::Optimal, Type::Random,
                                     Type::Terrible, Type::Optimal}));
}

TEST_F(SpawnTest, DifficultyCurveAtTheStatedPoints) {
  // The draws before the first FillFraction run on an empty board. They still get weights because
  // c is at least 0.5 in each, which keeps them out of the rule for a board under half full.
  BuildTray(",gs02,");
  // ",gm05,": best 800 counts as 1000, so 250 points give c = 0.5.
  ExpectWeights(Frequencies(",gm05,", 0, 250, 800), 0.5f, 0.45f, 0.05f);
  // ",gm03," after 300 moves: c = 1.5 > 1.
  ExpectWeights(Frequencies(",gm03,", 300, 0, 0), 0.0f, 0.6f, 0.4f);
  // ",gm05," with a best above 1000 divides by it: 2 x 1500 / 2000 = 1.5.
  ExpectWeights(Frequencies(",gm05,", 0, 1500, 2000), 0.0f, 0.6f, 0.4f);
  // ",gm04," after 30 moves (c = 0.3): Random while the board is under half full...
  FillFraction(0.4f);
  ExpectWeights(Frequencies(",gm04,", 30, 0, 0), 0.0f, 1.0f, 0.0f);
  // ... and d = 0.6 on a board 60% full.
  FillFraction(0.6f);
  ExpectWeights(Frequencies(",gm04,", 30, 0, 0), 0.66f, 0.31f, 0.03f);
  // Without a difficulty tag c = 0.
  ExpectWeights(Frequencies(",gm09,", 300, 0, 0), 0.9f, 0.1f, 0.0f);
}

TEST_F(SpawnTest, CurveWeightsAreLinearBetweenTheirCorners) {
  struct Case { float c, fill; bool random; float o, r, t; };
  // Two straight legs, given as optimal, random, terrible: from 0.9, 0.1, 0 at c = 0 to 0.5, 0.45,
  // 0.05 at c = 0.5, then to 0, 0.6, 0.4 at c = 1 and level beyond. So c = 0.75 is halfway along
  // the second leg: 0.25, 0.525, 0.225. No weights come back when c and fill are both under 0.5,
  // which means a plain Random spawn.
  for (Case k : {Case{0.49f, 0.49f, true, 0, 0, 0}, Case{0.0f, 0.5f, false, 0.9f, 0.1f, 0.0f},
                 Case{0.25f, 0.9f, false, 0.7f, 0.275f, 0.025f}, Case{0.75f, 0.0f, false, 0.25f, 0.525f, 0.225f},
                 Case{1.0f, 0.0f, false, 0.0f, 0.6f, 0.4f}, Case{7.0f, 0.0f, false, 0.0f, 0.6f, 0.4f}}) {
    auto w = BlockPieceManager::CurveWeights(k.c, k.fill);
    ASSERT_EQ(!w.has_value(), k.random) << k.c;
    if (!w) continue;
    EXPECT_NEAR(w->optimal, k.o, 1e-5) << k.c;
    EXPECT_NEAR(w->random, k.r, 1e-5) << k.c;
    EXPECT_NEAR(w->terrible, k.t, 1e-5) << k.c;
  }
}

class PieceScoreTest : public SpawnTest, public ::testing::WithParamInterface<int> {};

TEST_P(PieceScoreTest, MatchesThePlainDefinitionOnRandomBoards) {
  const int size = GetParam();
  {
    BuildTray(size == 8 ? ",gs01," : ",gs02,");
    const auto& shapes = manager->pieceDataPool.SimplifiedList();
    // Seeded after the tray is built, so the boards don't depend on what the building drew.
    Engine::Random::InitState(99);
    for (int board = 0; board < 40; ++board) {
      // Fill runs from 0.2 to 0.9 in eight levels, each used for five of the 40 boards.
      const float fill = 0.2f + 0.7f * (board % 8) / 7.0f;
      for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) grid->GetGridBlockAt(x, y)->SetActive(Engine::Random::value() < fill, true);
      for (const auto& shape : shapes)
        ASSERT_FLOAT_EQ(manager->GetPieceScore(shape), LiteralScore(*grid, shape))
            << shape.ToString() << " on board " << board << " of " << size;
    }
  }
}
// Without this line the parameterised test would have no cases to run.
INSTANTIATE_TEST_SUITE_P(BoardSizes, PieceScoreTest, ::testing::Values(8, 9));

TEST_F(SpawnTest, PieceScoreValues) {
  BuildTray(",gs02,");
  const BlockPieceData bar3("000111000"), single("000010000"), square("111111111");
  EXPECT_FLOAT_EQ(manager->GetPieceScore(bar3), -1) << "fits, completes nothing";
  FillRow(0, {3, 4, 5});
  EXPECT_FLOAT_EQ(manager->GetPieceScore(bar3), 1) << "all three cells on the completed row";
  // Fills only one of the three holes, so the row stays open.
  EXPECT_FLOAT_EQ(manager->GetPieceScore(single), -1);
  // With one free cell the 3x3 square has no place at all, which is -100 rather than the -1 of a
  // shape that fits but completes nothing.
  FillAllBut({{0, 8}});
  EXPECT_FLOAT_EQ(manager->GetPieceScore(square), -100);
  // The single completes row 8, column 0 and house 6; the 24 lines already full count too.
  EXPECT_FLOAT_EQ(manager->GetPieceScore(single), 27);
}

TEST_F(SpawnTest, RankingKeepsFittingShapesBestFirstAndEqualScoresInListOrder) {
  PieceDataPool pool;
  pool.basePieceList = {Square3(), Single(), Pair(), Row({{{0, 0, 0}, {0, 1, 1}, {0, 0, 0}}})};
  BuildTray(",gs01,", 8, 3, pool);
  // On an empty board the scores are all equal, so the order below holds only if the ranking keeps
  // ties in place.
  EXPECT_EQ(manager->GetOptimalPieces().size(), 4u);
  auto ranked = manager->GetOptimalPieces();
  for (size_t i = 0; i < ranked.size(); ++i)
    EXPECT_EQ(ranked[i].ToString(), manager->pieceDataPool.SimplifiedList()[i].ToString()) << "all -1: list order";
  // Only (0,0) and (1,0) are free: the pair completes row 0 and columns 0 and 1, the single
  // column 0; the pair on the right of the centre does not fit... nor does the square.
  FillAllBut({{0, 0}, {1, 0}});
  ranked = manager->GetOptimalPieces();
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].ToString(), "000110000");
  EXPECT_EQ(ranked[1].ToString(), "000011000") << "equal score 3, later in the list";
  EXPECT_EQ(ranked[2].ToString(), "000010000");
}

TEST_F(SpawnTest, ReadersWalkTheShortRankedArrayWithoutRunningPastItsEnds) {
  PieceDataPool pool;
  pool.basePieceList = {Square3(), Single(), Pair()};
  BuildTray(",gs01,gm08,", 8, 4, pool);
  // The square no longer fits, so the ranked list has two entries for four slots. Optimal spawns
  // read it from the best end and Terrible ones from the worst; slot 1 is Random and stays
  // unchecked because chance picks its shape.
  FillAllBut({{0, 0}, {1, 0}});
  // Marked used so that the last check shows the reload clearing the flag.
  for (BlockPiece* p : manager->pieces) p->SetUsed(true);
  manager->ReloadPieces();  // Optimal, Random, Terrible, Optimal
  EXPECT_EQ(manager->pieces[0]->GetPieceString(), "000110000") << "best";
  EXPECT_EQ(manager->pieces[2]->GetPieceString(), "000010000") << "worst";
  EXPECT_EQ(manager->pieces[3]->GetPieceString(), "000010000") << "the optimal reader stops at the last entry";
  for (BlockPiece* p : manager->pieces) EXPECT_FALSE(p->IsUsed());
}

TEST_F(SpawnTest, NormalModeRefillsOnlyAFullyUsedTrayAndEndsAStreakWithoutAClear) {
  BuildTray(",gs02,sv02,");
  SetTray({"000010000"});
  FillRow(0, {4});
  Drop("000010000", {4, 0}, "", 0);  // clears row 0: streak 1
  ASSERT_EQ(grid->Streak(), 1);
  Drop("000010000", {2, 2}, "", 1);
  EXPECT_TRUE(manager->pieces[0]->IsUsed()) << "nothing refilled while a slot is unused";
  EXPECT_TRUE(manager->pieces[1]->IsUsed());
  Drop("000010000", {6, 6}, "", 2);
  for (BlockPiece* p : manager->pieces) EXPECT_FALSE(p->IsUsed()) << "the last drop refills the whole tray";
  EXPECT_EQ(grid->Streak(), 1) << "a clearing drop since the last refill keeps the streak";
  // Three cells side by side in an otherwise empty row complete nothing, so this whole tray passes
  // without a clear.
  for (int slot = 0; slot < 3; ++slot) Drop("000010000", {slot + 3, 7}, "", slot);
  EXPECT_EQ(grid->Streak(), 0) << "a whole tray without a clear ends it";
}

TEST_F(SpawnTest, ImmediateModeRefillsEachSlotAtOnceAndNeverEndsTheStreak) {
  BuildTray(",gs02,sv02,gf02,");
  EXPECT_TRUE(manager->ImmediateRefill());
  SetTray({"000010000"});
  FillRow(0, {4});
  Drop("000010000", {4, 0});
  // Nine drops that complete no line: each slot is refilled as soon as it is used.
  for (int i = 0; i < 9; ++i) {
    const int slot = i % 3;
    Drop("000010000", {i, (i + 1) % 9}, "", slot);
    EXPECT_FALSE(manager->pieces[slot]->IsUsed()) << "drop " << i;
  }
  EXPECT_EQ(grid->Streak(), 1);
}

TEST_F(SpawnTest, ShieldsOnlyAbove500PointsWithGf03AndNeverAfterAContinue) {
  BuildTray(",gs02,gf03,");
  // A constant curve takes chance out of the roll: each shield count comes out as 3.
  for (BlockPiece* p : manager->pieces) p->useNumberCurve = Engine::AnimationCurve::Constant(3);
  score->SetScore(500);
  EXPECT_FALSE(manager->UseShields());
  score->SetScore(501);
  EXPECT_TRUE(manager->UseShields());
  SetTray({"000010000"});
  for (int slot = 0; slot < 3; ++slot) Drop("000010000", {slot * 3, 4}, "", slot);
  for (BlockPiece* p : manager->pieces) EXPECT_EQ(p->GetShieldString(), "333333333") << "the refill rolls shields";
  // The score is still above 500 here, so the zeros come from the continue itself.
  manager->ContinueGame(true);
  for (BlockPiece* p : manager->pieces) EXPECT_EQ(p->GetShieldString(), "000000000");
}

TEST_F(SpawnTest, ContinueGivesBestShapesOrSingleCells) {
  PieceDataPool pool;
  pool.basePieceList = {Square3(), Single(), Pair()};
  BuildTray(",gs01,", 8, 3, pool);
  FillAllBut({{0, 0}, {1, 0}});
  // Only two shapes fit, so the third slot repeats the last ranked one.
  manager->ContinueGame(true);
  EXPECT_EQ(manager->pieces[0]->GetPieceString(), "000110000");
  EXPECT_EQ(manager->pieces[1]->GetPieceString(), "000010000");
  EXPECT_EQ(manager->pieces[2]->GetPieceString(), "000010000");
  // With false the ranking is passed over: the pair would fit here, yet each slot gets a single
  // cell.
  manager->ContinueGame(false);
  for (BlockPiece* p : manager->pieces) {
    EXPECT_EQ(p->GetPieceString(), "000010000");
    EXPECT_FALSE(p->IsUsed());
    EXPECT_FALSE(p->IsUnusable());
  }
  // No shape fits now, so the continue has to cope with an empty ranking.
  FillAllBut({});
  manager->ContinueGame(true);
  for (BlockPiece* p : manager->pieces) EXPECT_TRUE(p->IsUnusable()) << "nothing fits a full board";
}

}  // namespace
