// The piece pool: deck and random modes, attempt limits, the safety piece and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/ListMethods.h"
#include "game/Pieces/PieceDataPool.h"
#include "game/ThreadSafeRandom.h"
#include "support/LogLines.h"

namespace {

// Fit test that answers from a predicate and counts its calls.
struct FakeFit : PieceDataPool::FitTest {
  // Accepts every piece until a test replaces it, so with a fresh FakeFit the first candidate
  // offered is the one dealt.
  std::function<bool(const BlockPieceData&)> fits = [](const BlockPieceData&) { return true; };
  std::vector<std::string> asked;
  bool CanPlace(const BlockPieceData& piece) override {
    // Recorded before the predicate answers, so rejected pieces count too and asked.size() is the
    // number of attempts the pool made.
    asked.push_back(piece.ToString());
    return fits(piece);
  }
};

using TestSupport::LogLines;

// Rows are written as seen on screen, top row first, while ToString starts with the bottom row.
// Keep that in mind when comparing an asymmetric shape with its string.
PieceData Shape(const std::string& name, int count, std::array<PieceData::Vector3Int, 3> rows) {
  PieceData d;
  d.Name = name;
  d.TotalCount = count;
  d.Rows = rows;
  return d;
}
// The count is the weight of the shape: Single(3) puts three equal entries in the list, not a
// piece of three cells.
PieceData Single(int count = 1) { return Shape("single", count, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}}); }
PieceData Square(int count = 1) { return Shape("square", count, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}); }
PieceData Pair(int count = 1) { return Shape("pair", count, {{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}}); }

const std::string kSingle = "000010000";
const std::string kSquare = "111111111";

// The three shapes a safety piece can take: the centre cell alone, with the cell below it, or with
// the cell to its left. The first equals kSingle, so tests that must tell a safety piece from a
// dealt one fill their pool with squares.
bool IsSafety(const BlockPieceData& p) {
  std::string s = p.ToString();
  return s == "000010000" || s == "010010000" || s == "000110000";
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both sources of randomness get a fixed start, so a test draws the same sequence whichever
    // tests ran before it.
    Engine::Random::InitState(7);
    ThreadSafeRandom::SetRunSeed(7);
  }
  // The run seed is global state that outlives the fixture, so it is cleared for the tests that
  // follow.
  void TearDown() override { ThreadSafeRandom::SetRunSeed(std::nullopt); }
};

TEST_F(PoolTest, ListsHoldWeightedVariantsAndSimplifiedHoldsEachOnce) {
  PieceDataPool pool;
  pool.basePieceList = {Single(3), Pair(2)};
  pool.basePieceList[1].RotationCW = true;  // pair and its quarter turn
  pool.addedPiecesList = {Square(4)};
  pool.InitializeDrawPile();
  // Weight times variants: the single gives 3 entries, the pair 2 for each of its 2 orientations,
  // 7 in all. The squares stay in extraList and are not part of the deck, which is why the draw
  // count below is 7 and not 11.
  EXPECT_EQ(pool.baseList.size(), 3u + 2u * 2u);
  EXPECT_EQ(pool.extraList.size(), 4u);
  ASSERT_EQ(pool.simplifiedList.size(), 4u);
  // The simplified list ignores weights and holds base shapes before added ones: single, pair,
  // turned pair, square.
  EXPECT_EQ(pool.simplifiedList[0].ToString(), kSingle);
  EXPECT_EQ(pool.simplifiedList[3].ToString(), kSquare);
  EXPECT_EQ(pool.GetDrawCount(), 7);
  // Takes the list by value, so sorting leaves the pool's own order alone. Comparing sorted
  // strings shows that the shuffle neither lost nor doubled an entry, whatever order it produced.
  auto sorted = [](std::vector<BlockPieceData> v) {
    std::vector<std::string> s;
    for (auto& p : v) s.push_back(p.ToString());
    std::sort(s.begin(), s.end());
    return s;
  };
  EXPECT_EQ(sorted(pool.drawPile), sorted(pool.baseList)) << "the deck is a shuffle of the base list";
  EXPECT_TRUE(pool.discardPile.empty());
}

TEST_F(PoolTest, DeckDealsFromTheTopAndReshufflesTheDiscards) {
  PieceDataPool pool;
  pool.basePieceList = {Single(2), Square(3)};
  pool.InitializeDrawPile();
  FakeFit fit;
  // Copied before the first draw because dealing shortens drawPile. The top of the deck is the
  // front of this list.
  std::vector<BlockPieceData> expected = pool.drawPile;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.DrawPiece(fit, 0).ToString(), expected[i].ToString());
  EXPECT_EQ(pool.GetDrawCount(), 0);
  EXPECT_EQ(pool.discardPile.size(), 5u);
  // The sixth draw finds the deck empty: the 5 discards are shuffled into a new deck and one is
  // dealt from it, leaving 4 cards and 1 discard.
  pool.DrawPiece(fit, 0);
  EXPECT_EQ(pool.GetDrawCount(), 4) << "the discards came back as the new deck";
  EXPECT_EQ(pool.discardPile.size(), 1u);
}

TEST_F(PoolTest, DeckSkipsPiecesThatDoNotFitAndKeepsThemDiscarded) {
  PieceDataPool pool;
  pool.basePieceList = {Single(1), Square(4)};
  pool.InitializeDrawPile();
  FakeFit fit;
  fit.fits = [](const BlockPieceData& p) { return p.ToString() == kSingle; };
  // The third argument asks for no fit check, which only random mode honours. With it honoured
  // here, a square could come out.
  EXPECT_EQ(pool.DrawPiece(fit, 0, false).ToString(), kSingle) << "deck mode always insists on a fit";
  // Squares passed over on the way to the single go to the discards, and cards below it stay in
  // the deck. Together they must still make 1 + 4 = 5.
  EXPECT_EQ(pool.discardPile.size() + pool.drawPile.size(), 5u);
  // The dealt card itself is discarded as well, exactly once.
  EXPECT_EQ(std::count_if(pool.discardPile.begin(), pool.discardPile.end(),
                          [](auto& p) { return p.ToString() == kSingle; }),
            1);
}

TEST_F(PoolTest, DeckWhereNothingFitsTries180PiecesThenGivesTheSafetyPiece) {
  PieceDataPool pool;
  // All cards are squares, so a safety piece cannot be mistaken for a dealt one.
  pool.basePieceList = {Square(7)};  // the deck cycles many times through its 7 cards
  pool.InitializeDrawPile();
  FakeFit fit;
  fit.fits = [](const BlockPieceData&) { return false; };
  LogLines log;
  BlockPieceData piece = pool.DrawPiece(fit, 0);
  EXPECT_EQ(fit.asked.size(), 180u);
  EXPECT_EQ(log.CountExactly("Broke bottom!"), 1);
  EXPECT_TRUE(IsSafety(piece)) << piece.ToString();
  // The safety piece is made on the spot and must not enter the discards, or the deck would grow
  // past 7.
  EXPECT_EQ(pool.drawPile.size() + pool.discardPile.size(), 7u) << "no card is lost while cycling";
  // 180 attempts are 25 full rounds of 7 cards plus 5, so 5 cards lie in the discards. An exact
  // multiple would leave 7 rather than 0, because reshuffling waits until the next card is needed.
  EXPECT_EQ(pool.discardPile.size(), 180u % 7u == 0 ? 7u : 180u % 7u);
}

TEST_F(PoolTest, RandomModeWithoutFitReturnsTheFirstCandidate) {
  PieceDataPool pool;
  pool.randomSelect = true;
  pool.basePieceList = {Square(3)};
  pool.InitializeDrawPile();
  FakeFit fit;
  fit.fits = [](const BlockPieceData&) { return false; };
  EXPECT_EQ(pool.DrawPiece(fit, 0, false).ToString(), kSquare);
  EXPECT_TRUE(fit.asked.empty()) << "no fit test when none is asked for";
  // The pick is a copy from the list, so the 3 entries remain however often a piece is drawn.
  EXPECT_EQ(pool.GetDrawCount(), 3) << "random mode never removes pieces";
}

TEST_F(PoolTest, RandomModeWalksAtMost80CandidatesWrappingAround) {
  PieceDataPool pool;
  pool.randomSelect = true;
  pool.basePieceList = {Square(30)};
  pool.InitializeDrawPile();
  FakeFit fit;
  fit.fits = [](const BlockPieceData&) { return false; };
  LogLines log;
  EXPECT_TRUE(IsSafety(pool.DrawPiece(fit, 0)));
  // The limit counts attempts, not different candidates: 30 entries are walked twice and 20 of
  // them a third time, 80 in all.
  EXPECT_EQ(fit.asked.size(), 80u) << "30 candidates are tried again after the walk wraps";
  // Random mode logs its own text, different from the deck's, so the line tells which of the two
  // gave up.
  EXPECT_EQ(log.CountExactly("Broke!"), 1);
}

TEST_F(PoolTest, RandomWalkReachesTheNextFittingCandidate) {
  PieceDataPool pool;
  pool.randomSelect = true;
  pool.basePieceList = {Square(5), Single(1)};
  pool.InitializeDrawPile();
  FakeFit fit;
  fit.fits = [](const BlockPieceData& p) { return p.ToString() == kSingle; };
  for (int i = 0; i < 20; ++i) {
    fit.asked.clear();
    EXPECT_EQ(pool.DrawPiece(fit, 0).ToString(), kSingle);
    // The walk starts at a random entry and moves on one at a time, so in a list of 6 it meets the
    // only single after 5 squares at worst. Picking afresh for every attempt could exceed this.
    EXPECT_LE(fit.asked.size(), 6u);
  }
}

// Extra shapes join only once the score is above addAfterScore.
TEST_F(PoolTest, ExtraShapesJoinStrictlyAboveAddAfterScore) {
  PieceDataPool pool;
  pool.randomSelect = true;
  pool.useExtraList = true;
  pool.addAfterScore = 500;
  pool.basePieceList = {Single(1)};
  pool.addedPiecesList = {Square(5)};
  pool.InitializeDrawPile();
  FakeFit fit;
  struct Case { int score; bool extrasPossible; };
  // 500 is the boundary: a score equal to addAfterScore still gives base shapes only, and 501 is
  // the first that can give a square.
  for (Case c : {Case{0, false}, Case{500, false}, Case{501, true}, Case{5000, true}}) {
    std::set<std::string> seen;
    // With 5 squares to 1 single in the mix, the chance of 200 draws without a single is
    // practically zero, so both shapes can be expected in the set.
    for (int i = 0; i < 200; ++i) seen.insert(pool.DrawPiece(fit, c.score).ToString());
    EXPECT_EQ(seen.count(kSquare) == 1, c.extrasPossible) << "score " << c.score;
    EXPECT_EQ(seen.count(kSingle), 1u);
  }
  // The switch is read at draw time: turning it off works without building the lists again, even
  // at a score far above the limit.
  pool.useExtraList = false;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(pool.DrawPiece(fit, 5000).ToString(), kSingle) << "extras switched off";
}

TEST_F(PoolTest, RandomPickFollowsTheWeights) {
  PieceDataPool pool;
  pool.randomSelect = true;
  pool.basePieceList = {Single(1), Square(3)};
  pool.InitializeDrawPile();
  FakeFit fit;
  int squares = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) squares += pool.DrawPiece(fit, 0).ToString() == kSquare;
  // 3 of 4 entries are squares. Over 4000 draws the standard deviation is about 0.007, so 0.03
  // leaves more than four deviations of room.
  EXPECT_NEAR(squares / double(n), 0.75, 0.03);
}

TEST_F(PoolTest, SafetyPieceShapeFollowsTheDraw) {
  // Find seeds whose first float lands in each band, then check the shape for that seed.
  struct Band { float lo, hi; std::string shape; };
  std::vector<Band> bands = {{0.0f, 0.35f, "010010000"}, {0.35f, 0.7f, "000110000"}, {0.7f, 1.0f, "000010000"}};
  for (const Band& band : bands) {
    bool found = false;
    for (std::uint32_t seed = 1; seed < 200 && !found; ++seed) {
      Engine::Random::InitState(seed);
      float r = Engine::Random::Range(0.0f, 1.0f);
      // Bands are half-open: a draw of exactly 0.35 belongs to the second shape, not the first.
      if (r < band.lo || r >= band.hi) continue;
      found = true;
      // Reading r used up the first number of the sequence. Seeding again rewinds it, so
      // GetSafetyPiece decides on the same r.
      Engine::Random::InitState(seed);
      BlockPieceData piece = PieceDataPool::GetSafetyPiece();
      EXPECT_EQ(piece.ToString(), band.shape) << "r = " << r;
      EXPECT_EQ(piece.OuterBlocks, 0);
    }
    // Without this check a band that no seed hits would pass without testing anything.
    EXPECT_TRUE(found);
  }
}

TEST_F(PoolTest, EmptyBasePoolGivesSafetyPiecesInsteadOfFailing) {
  PieceDataPool pool;
  pool.InitializeDrawPile();
  FakeFit fit;
  LogLines log;
  // Neither mode has anything to choose from: the deck has no discards to reshuffle, and the
  // random pick has no entry to start at.
  EXPECT_TRUE(IsSafety(pool.DrawPiece(fit, 0)));
  pool.randomSelect = true;
  EXPECT_TRUE(IsSafety(pool.DrawPiece(fit, 0)));
}

TEST(ShuffleTest, EmptyAndSingleListsStayAndLongerListsArePermuted) {
  ThreadSafeRandom::SetRunSeed(3);
  std::vector<int> empty;
  ListMethods::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{42};
  ListMethods::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});

  // Every permutation of three shows up with about equal frequency.
  std::map<std::vector<int>, int> counts;
  // Six orders share 6000 shuffles, about 1000 each with a standard deviation near 29, so a margin
  // of 120 is about four deviations. A biased shuffle would favour some orders and fall outside
  // it.
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{0, 1, 2};
    ListMethods::Shuffle(v);
    ++counts[v];
  }
  EXPECT_EQ(counts.size(), 6u);
  for (auto& [perm, n] : counts) EXPECT_NEAR(n, 1000, 120);
  // No fixture does this here, so the test clears the run seed itself.
  ThreadSafeRandom::SetRunSeed(std::nullopt);
}

TEST(ThreadSafeRandomTest, RunSeedReproducesAndThreadsGetTheirOwnGenerator) {
  ThreadSafeRandom::SetRunSeed(11);
  std::vector<int> a, b;
  for (int i = 0; i < 10; ++i) a.push_back(ThreadSafeRandom::ThisThreadsRandom().Next(1000));
  // Setting the same seed again restarts this thread's sequence, although its generator has
  // already been used.
  ThreadSafeRandom::SetRunSeed(11);
  for (int i = 0; i < 10; ++i) b.push_back(ThreadSafeRandom::ThisThreadsRandom().Next(1000));
  EXPECT_EQ(a, b);
  ThreadSafeRandom::Generator* mine = &ThreadSafeRandom::ThisThreadsRandom();
  ThreadSafeRandom::Generator* theirs = nullptr;
  // Joined before the comparison, so the pointer has been written. It is only compared and never
  // followed, because the other thread's generator may end with its thread.
  std::thread([&] { theirs = &ThreadSafeRandom::ThisThreadsRandom(); }).join();
  EXPECT_NE(mine, theirs);
  for (int i = 0; i < 1000; ++i) {
    int v = mine->Next(3, 7);
    EXPECT_GE(v, 3);
    // The upper bound is exclusive, so Next(3, 7) gives 3 to 6. An empty range, as in Next(5, 5)
    // below, returns its lower bound.
    EXPECT_LT(v, 7);
  }
  EXPECT_EQ(mine->Next(5, 5), 5);
  ThreadSafeRandom::SetRunSeed(std::nullopt);
}

TEST(PoolAssetTest, ShippedPoolsLoadWithEveryFamily) {
  for (const char* name : {"default", "pd11_gentle_random", "pd12_classic_random", "pd13_quick_refill",
                           "pd14_chunky_deck", "pd50_lines_deck"}) {
    // A new log for each pool, so a complaint about one asset is not blamed on the next.
    LogLines log;
    PieceDataPool pool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/" + name + ".json");
    EXPECT_TRUE(log.lines.empty()) << name << ": " << log.All();
    EXPECT_FALSE(pool.devDescription.empty()) << name;
    pool.InitializeDrawPile();
    EXPECT_GE(pool.baseList.size(), 20u) << name;
    std::set<std::string> shapes;
    // Shapes are looked up in the simplified list, which covers added shapes too, whatever their
    // weights.
    for (auto& p : pool.simplifiedList) shapes.insert(p.ToString());
    EXPECT_TRUE(shapes.count("000010000")) << name << " has singles";
    EXPECT_TRUE(shapes.count("000111000/") || pool.useExtraList) << name << " has bars of 4";
  }
}

TEST(PoolAssetTest, MalformedAssetGivesAnEmptyPoolAndALogLine) {
  LogLines log;
  // Two fields have the wrong type. Each falls back to its default and is reported separately,
  // hence at least two log lines and no exception.
  PieceDataPool pool = PieceDataPool::FromJson(nlohmann::json::parse(R"({"randomSelect": "yes", "basePieceList": 3})"));
  EXPECT_FALSE(pool.randomSelect);
  EXPECT_TRUE(pool.basePieceList.empty());
  EXPECT_GE(log.lines.size(), 2u);
}

}  // namespace
