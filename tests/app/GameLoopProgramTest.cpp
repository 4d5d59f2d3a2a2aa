// From one game to the next through the real program: the game-over tap counts only once the
// menu shows; "play again" deals a tray that can be picked up only once the finished game's
// blocks have left the screen, and the score display never shows the old score; the bot plays
// whole games, continues and ads included, and reports them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScenarioScript.h"
#include "GameLoopFixture.h"

namespace {

using AppTest::Tags;
using nlohmann::json;

class GameLoopProgram : public AppTest::GameLoopTest {};

TEST_F(GameLoopProgram, ATapBeforeTheMenuShowsDoesNothingAndOneAfterItStartsANewGame) {
  ImportEndingBoard();
  // Taps on the first frames of the game over, while the first panel pops up.
  const json early = Launch(Tags("cc00"), std::string(AppTest::kEndTheGame) + "tap menu\nframes 3\ntap menu\nframes 10\nquit");
  ASSERT_TRUE(early.is_object()) << run.out;
  EXPECT_TRUE(early["gameOver"]);
  EXPECT_FALSE(early["gameOverFlow"]["menuShowing"]);
  EXPECT_EQ(early["score"], AppTest::kEndingScore) << "no new game began";
  EXPECT_TRUE(early["newGame"].is_null());

  FreshData();
  ImportEndingBoard();
  const json later = Launch(Tags("cc00"), std::string(AppTest::kEndTheGame) + "wait menu 10\ntap menu\nwait tray 10\nframes 2");
  EXPECT_FALSE(later["gameOver"]);
  EXPECT_FALSE(later["gameOverFlow"]["menuShowing"]);
  EXPECT_EQ(later["score"], 0);
  for (const auto& row : later["board"]["cells"]) EXPECT_EQ(row.get<std::string>(), "00000000");
  const auto names = Names();
  EXPECT_EQ(Count(names, "cGameEnded"), 1);
  EXPECT_EQ(Count(names, "cGameStarted"), 1) << "the new game (the resumed one began in an earlier launch)";
  const auto prefs = json::parse(AppTest::Run(Scratch(), {"--data-dir", Data(), "prefs", "dump"}).out, nullptr, false);
  EXPECT_EQ(prefs["IsGameOver"]["value"], 0);
}

TEST_F(GameLoopProgram, PlayAgainDealsNoUsableTrayOverTheOldBlocksAndNeverShowsTheOldScore) {
  ImportEndingBoard(900);
  // Drags on every frame right after the tap: the first that lands must find a clear screen.
  std::string script = std::string(AppTest::kEndTheGame) + "wait menu 10\ntap menu\n";
  for (int i = 0; i < 40; ++i) script += "drag 0 3 3\n";
  const json state = Launch(Tags("cc00"), script + "frames 30");
  ASSERT_TRUE(state.is_object()) << run.out;
  const json& watch = state["newGame"];
  ASSERT_TRUE(watch.is_object()) << "a new game began";
  EXPECT_EQ(watch["pickUpsOverStaleBoard"], 0) << "a piece was lifted while the old blocks still showed";
  EXPECT_EQ(watch["maxScoreShown"], 0) << "the old score showed in the new game";
  EXPECT_GE(watch["firstUsableFrame"].get<int>(), 0);
  EXPECT_EQ(state["piecesPlaced"], 1) << "once the screen was clear, the drop landed";
  EXPECT_EQ(watch["staleCellsNow"], 0);
}

// The bot's summary line: games and continues, and that it did not stop early.
TEST_F(GameLoopProgram, TheBotPlaysEightGamesWithAdsAndTheGateOpensAfterTheFifth) {
  const AppTest::ProgramRun out = Autoplay(",gs01,pd14,cc00,", 8);
  for (int game = 1; game <= 8; ++game)
    EXPECT_NE(out.out.find("game " + std::to_string(game) + ": score "), std::string::npos) << out.out;
  EXPECT_EQ(out.out.find("stopped early"), std::string::npos) << out.out;
  const auto names = Names();
  EXPECT_EQ(Count(names, "cGameWon"), 8);
  EXPECT_EQ(Count(names, "cGameEnded"), 8);
  // Every end-of-game interstitial comes after the fifth finished game.
  const uint64_t fifthWon = NthGameWon(5);
  ASSERT_GT(fifthWon, 0u);
  int gameWonShows = 0;
  for (const json& r : AppTest::EventsAfter(Scratch(), Data(), 0, "ads", "show")) {
    if (r["name"] != AppTest::kGameWonUnit && r["name"] != AppTest::kNewGameUnit) continue;
    EXPECT_GT(r["seq"].get<uint64_t>(), fifthWon) << r.dump() << " before the gate opened";
    gameWonShows += r["name"] == AppTest::kGameWonUnit;
  }
  EXPECT_GE(gameWonShows, 2) << "the games after the fifth end with an interstitial";
  std::smatch closed;
  ASSERT_TRUE(std::regex_search(out.out, closed, std::regex("(\\d+) ad screens closed"))) << out.out;
  EXPECT_GE(std::stoi(closed[1]), gameWonShows);
}

TEST_F(GameLoopProgram, TheBotTakesOneContinueAGameOrSeveralUnderTheTagsThatAllowThem) {
  struct Case {
    const char* tags;
    int continues;  // the bot takes at most three a game
  };
  for (const Case c : {Case{",gs01,pd14,cc01,", 1}, Case{",gs01,pd14,cc09,", 3}}) {
    FreshData();
    const AppTest::ProgramRun out = Autoplay(c.tags, 1, AppTest::kQuickAds, {"BLOCKPUZZLE_AUTOPLAY_CONTINUE=take"});
    EXPECT_NE(out.out.find("game 1: score "), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("continues " + std::to_string(c.continues)), std::string::npos) << c.tags << "\n" << out.out;
    const auto names = Names();
    EXPECT_EQ(Count(names, "cGameWon"), 1) << c.tags << ": a game ended again after a continue is not reported twice";
    EXPECT_EQ(Count(names, "cGameContinueAccepted"), c.continues) << c.tags;
    EXPECT_EQ(Count(names, "cGameEnded"), 1) << c.tags;
    EXPECT_EQ(Count(names, "cGameEndedDidContinue"), 1) << c.tags;
  }
}

TEST_F(GameLoopProgram, ABotStuckAtAnAdThatNeverClosesReportsTheEndedGameAndExitsWithStatus3) {
  // The end-of-game interstitial's close works only after an hour: past the bot's bounded wait.
  json ads = json::parse(AppTest::kQuickAds);
  ads["units"][AppTest::kGameWonUnit] = {{"closeableAfterSeconds", 3600}};
  ImportEndingBoard();
  ImportGamesWon(5);
  const AppTest::ProgramRun out = Autoplay(Tags("cc00"), 2, ads.dump(), {}, 3);
  EXPECT_NE(out.out.find("game 1: score " + std::to_string(AppTest::kEndingScore) + ","), std::string::npos)
      << "the game that ended is reported:\n" << out.out;
  EXPECT_NE(out.out.find("autoplay: 1 games"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("autoplay: stopped early: an ad screen would not close"), std::string::npos) << out.out;
  EXPECT_NE(out.err.find("blockpuzzle: autoplay stopped early: an ad screen would not close"), std::string::npos) << out.err;
}

TEST(GameLoopScriptTest, WaitTapAndDumpParseAndBadFormsAreNamed) {
  const auto s = App::ScenarioScript::Parse("wait menu\nwait tray 2.5\ntap no-thanks\ndump\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.commands.size(), 4u);
  using K = App::ScenarioCommand::Kind;
  EXPECT_EQ(s.commands[0].kind, K::Wait);
  EXPECT_EQ(s.commands[0].key, "menu");
  EXPECT_FLOAT_EQ(s.commands[0].seconds, App::kDefaultWaitSeconds);
  EXPECT_FLOAT_EQ(s.commands[1].seconds, 2.5f);
  EXPECT_EQ(s.commands[2].kind, K::Tap);
  EXPECT_EQ(s.commands[2].key, "no-thanks");
  EXPECT_EQ(s.commands[3].kind, K::Dump);
  for (const char* bad : {"frames 1\nwait", "frames 1\nwait forever", "frames 1\nwait menu -1", "frames 1\nwait menu 1e9",
                          "frames 1\ntap", "frames 1\ntap board", "frames 1\ndump now"}) {
    const auto parsed = App::ScenarioScript::Parse(bad);
    EXPECT_EQ(parsed.error.rfind("line 2: ", 0), 0u) << bad << " -> " << parsed.error;
    EXPECT_TRUE(parsed.commands.empty());
  }
}

}  // namespace
