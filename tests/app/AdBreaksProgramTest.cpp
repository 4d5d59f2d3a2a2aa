// Interstitials of the game loop through the real program: the end-of-game one once the ad
// gate is open (five finished games, or an incentivised install), none at the new game right
// after it; offer mode's breaks, timed after 30 s of play and the next move, or earned by
// 1000 points, and none before the fifth finished game. Read back through
// "blockpuzzle events --json".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameLoopFixture.h"

namespace {

using AppTest::Tags;
using nlohmann::json;

constexpr const char* kTapjoy = "BLOCKPUZZLE_ATTRIBUTION=non-organic:media_source=tapjoy_int";

class AdBreaksProgram : public AppTest::GameLoopTest {};

struct GateCase {
  const char* name;
  int gamesWon;  // finished games before this one
  bool tapjoy;   // an incentivised install
  bool opens;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class EndOfGameInterstitial : public AdBreaksProgram, public ::testing::WithParamInterface<GateCase> {};

TEST_P(EndOfGameInterstitial, ShowsOnceTheGateIsOpenAndTheNextNewGameShowsNone) {
  const GateCase& c = GetParam();
  const std::vector<std::string> env = c.tapjoy ? std::vector<std::string>{kTapjoy} : std::vector<std::string>{};
  // The install's attribution arrives during the first launch; the next one starts with it.
  if (c.tapjoy) Launch(Tags("cc00"), "frames 60", AppTest::kQuickAds, env);
  ImportEndingBoard();
  if (c.gamesWon > 0) ImportGamesWon(c.gamesWon);
  const json state = Launch(Tags("cc00"),
                            "frames 120\ndrag 0 7 7\nwait ad 5\nframes 40\nad close\nwait menu 10\ntap menu\n"
                            "wait tray 10\nframes 120",
                            AppTest::kQuickAds, env);
  ASSERT_TRUE(state.is_object()) << run.out;
  EXPECT_FALSE(state["gameOver"]) << "the new game began";
  const auto gameWon = AdRecords(AppTest::kGameWonUnit);
  EXPECT_EQ(Count(gameWon, "show"), c.opens ? 1 : 0) << testing::PrintToString(gameWon);
  EXPECT_EQ(Count(gameWon, "displayed"), c.opens ? 1 : 0);
  EXPECT_EQ(Count(AdRecords(AppTest::kNewGameUnit), "show"), 0) << "no new-game interstitial";
  EXPECT_EQ(state["ads"]["shown"], c.opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gate, EndOfGameInterstitial,
                         ::testing::Values(GateCase{"FourFinishedGames", 4, false, false},
                                           GateCase{"FiveFinishedGames", 5, false, true},
                                           GateCase{"TapjoyInstall", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdBreaksProgram, ANewGameAfterOneWithoutAnEndOfGameAdMayShowItsOwn) {
  // The gate open, but the end-of-game unit never fills: the new game's unit is asked to show.
  json ads = json::parse(AppTest::kQuickAds);
  ads["units"][AppTest::kGameWonUnit] = json::parse(R"({"fillRate": 0})");
  ImportEndingBoard();
  ImportGamesWon(5);
  const json state = Launch(Tags("cc00"), "frames 120\ndrag 0 7 7\nwait menu 10\ntap menu\nwait ad 5\nframes 40\nad close\nframes 10",
                            ads.dump());
  EXPECT_EQ(Count(AdRecords(AppTest::kGameWonUnit), "show"), 0);
  EXPECT_EQ(Count(AdRecords(AppTest::kNewGameUnit), "show"), 1);
  EXPECT_EQ(state["ads"]["shown"], 1);
}

TEST_F(AdBreaksProgram, ATimedBreakComesWithTheFirstMoveAfterThirtySecondsOnceTheGateIsOpen) {
  struct Case {
    int gamesWon;
    long breaks;
  };
  for (const Case c : {Case{4, 0}, Case{5, 1}}) {
    FreshData();
    ImportGamesWon(c.gamesWon);
    // 28 s, a move: nothing; 3 s more, the break waits for the move after them.
    const json state = Launch(Tags("cc30,at05"),
                              "frames 60\nadvance 27\ndrag 0 4 4\nframes 30\nadvance 3\nframes 30\ndump\ndrag 1 1 1\n"
                              "frames 200\nad close\nframes 10");
    const std::vector<json> dumps = Dumps();
    ASSERT_EQ(dumps.size(), 2u) << run.out;
    EXPECT_EQ(dumps[0]["ads"]["shown"], 0) << "the break waits for a move";
    EXPECT_EQ(Named("cTimedAdBreak").size(), size_t(c.breaks)) << c.gamesWon << " finished games";
    EXPECT_EQ(Named("cScoreAdBreak").size(), 0u);
    EXPECT_EQ(state["ads"]["shown"], c.breaks) << "the cycle interstitial of the break";
  }
}

TEST_F(AdBreaksProgram, ScoreBreaksComeOnlyAfterTheFifthFinishedGameAndEachAfterAThousandPoints) {
  // No timed breaks (",at00,": 9999 s).
  const AppTest::ProgramRun out = Autoplay(",gs01,cc30,at00,", 8);
  EXPECT_EQ(out.out.find("stopped early"), std::string::npos) << out.out;
  // The bot waits out each break: no break's ad comes up in the middle of a drag.
  EXPECT_NE(out.out.find(", 0 failed drags"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(", 0 drags interrupted by an ad"), std::string::npos) << out.out;
  const uint64_t fifth = NthGameWon(5);
  ASSERT_GT(fifth, 0u) << out.out;
  const std::vector<json> breaks = Named("cScoreAdBreak");
  for (const json& b : breaks) EXPECT_GT(b["seq"].get<uint64_t>(), fifth) << "a break before the gate opened";
  EXPECT_TRUE(Named("cTimedAdBreak").empty());
  // The points of the games after the fifth bound how many breaks they can earn.
  long later = 0;
  for (int game = 6; game <= 8; ++game) {
    const size_t at = out.out.find("game " + std::to_string(game) + ": score ");
    ASSERT_NE(at, std::string::npos) << out.out;
    later += std::stol(out.out.substr(at + std::string("game N: score ").size()));
  }
  EXPECT_LE(static_cast<long>(breaks.size()), later / 1000) << out.out;
  EXPECT_GE(breaks.size(), 1u) << "the bot scores thousands of points a game:\n" << out.out;
}

}  // namespace
