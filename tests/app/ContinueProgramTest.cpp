// The continue through the real program: offered when the tags allow it and a rewarded ad is
// ready; taken (the reward deals single cells, or ranked shapes under ",cc11,"); and every way
// it is not granted (declined, run out, a show that fails, one that never answers, an ad whose
// callbacks never arrive), after which the game ends within a bounded wait. Events are read
// back through "blockpuzzle events --json".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameLoopFixture.h"

namespace {

using AppTest::Tags;
using nlohmann::json;

// The rewarded unit's settings over the quick ads.
std::string AdsWithRewarded(const std::string& rewarded) {
  json ads = json::parse(AppTest::kQuickAds);
  ads["units"][AppTest::kRewardedUnit] = json::parse(rewarded);
  return ads.dump();
}

class ContinueProgram : public AppTest::GameLoopTest {
 protected:
  void SetUp() override { ImportEndingBoard(); }
};

struct TakenCase {
  const char* name;
  const char* items;
  bool ranked;  // the continue tray holds shapes of more than one cell
};
void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

class ContinueTaken : public ContinueProgram, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(ContinueTaken, TheRewardDealsTheContinueTrayAndPlayGoesOn) {
  const json state = Launch(Tags(GetParam().items), std::string(AppTest::kEndTheGame) +
                                                        "wait prompt 5\ntap continue\nwait ad 5\nframes 80\nad close\n"
                                                        "wait tray 10\nframes 5");
  ASSERT_TRUE(state.is_object()) << run.out;
  EXPECT_FALSE(state["gameOver"]) << "the continue resumed the game";
  EXPECT_FALSE(state["gameOverFlow"]["menuShowing"]);
  EXPECT_EQ(state["gameOverFlow"]["continuesUsed"], 1);
  EXPECT_EQ(state["ads"]["rewards"], 1);
  bool anyLonger = false;
  for (const json& slot : state["tray"]) {
    EXPECT_FALSE(slot["used"]);
    EXPECT_FALSE(slot["unusable"]) << "every continue piece fits";
    anyLonger |= slot["piece"] != "000010000";
  }
  EXPECT_EQ(anyLonger, GetParam().ranked) << state["tray"];

  const auto names = Names();
  for (const char* name : {"cGameContinueOption", "cGameContinueAccepted"}) EXPECT_EQ(Count(names, name), 1) << name;
  EXPECT_EQ(Count(names, "cGameWon"), 1);
  EXPECT_EQ(Count(names, "cGameEnded"), 0) << "a continued game has not ended";
  EXPECT_LT(IndexOf(names, "cGameWon"), IndexOf(names, "cGameContinueOption"));
  // The continue is saved at once: a relaunch resumes the continue tray, not the dead one.
  const json again = Launch(Tags(GetParam().items), "frames 2");
  EXPECT_FALSE(again["gameOver"]);
  EXPECT_EQ(again["tray"], state["tray"]);
  EXPECT_EQ(again["gameOverFlow"]["continuesUsed"], 1);
}

INSTANTIATE_TEST_SUITE_P(Tags, ContinueTaken,
                         ::testing::Values(TakenCase{"SingleCells", "cc01", false}, TakenCase{"RankedShapes", "cc11", true},
                                           TakenCase{"RankedShapesEveryTime", "cc19", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  const char* rewarded;  // the rewarded unit's ads script
  const char* answer;    // the script after the prompt shows
  std::vector<const char*> events;  // sent, once each
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ContinueRefused : public ContinueProgram, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ContinueRefused, TheGameEndsAndTheMenuShowsWithinTheBoundedWait) {
  const RefusedCase& c = GetParam();
  // 40 s bounds every case: the prompt's 10 s, the unanswered show's 20 s.
  const json state = Launch(Tags("cc01"), std::string(AppTest::kEndTheGame) + "wait prompt 5\n" + c.answer +
                                              "\nwait menu 40\nframes 5\nad close\nframes 5",
                            AdsWithRewarded(c.rewarded));
  ASSERT_TRUE(state.is_object()) << run.out;
  EXPECT_TRUE(state["gameOver"]);
  EXPECT_TRUE(state["gameOverFlow"]["menuShowing"]) << run.err;
  EXPECT_FALSE(state["gameOverFlow"]["awaitingRewarded"]) << "the wait for the reward ended";
  EXPECT_EQ(state["gameOverFlow"]["continuesUsed"], 0);
  EXPECT_EQ(state["ads"]["rewards"], 0);
  EXPECT_EQ(state["score"], AppTest::kEndingScore) << "the board was not touched";

  const auto names = Names();
  for (const char* name : c.events) EXPECT_EQ(Count(names, name), 1) << name;
  EXPECT_EQ(Count(names, "cGameContinueOption"), 1);
  EXPECT_EQ(Count(names, "cGameEnded"), 1);
  EXPECT_EQ(Count(names, "cGameEndedDidContinue"), 0);
  EXPECT_EQ(Count(names, "cGameWon"), 1);
  EXPECT_LT(IndexOf(names, "cGameContinueOption"), IndexOf(names, "cGameEnded"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ContinueRefused,
    ::testing::Values(
        RefusedCase{"Declined", "{}", "tap no-thanks", {"cGameContinueDeclined", "cGameContinueTimeOut"}},
        RefusedCase{"RunOut", "{}", "frames 660", {"cGameContinueTimeOut"}},
        RefusedCase{"ClosedBeforeTheReward", R"({"countdownSeconds": 5, "closeableAfterSeconds": 0.2})",
                    "tap continue\nwait ad 5\nframes 20\nad close", {"cGameContinueAccepted"}},
        RefusedCase{"FailedToShow", R"({"shows": ["fail"]})", "tap continue", {"cGameContinueAccepted"}},
        RefusedCase{"NeverAnswered", R"({"shows": ["never_answer"]})", "tap continue", {"cGameContinueAccepted"}},
        RefusedCase{"CallbacksNeverArrive", R"({"silent": ["displayed", "hidden", "reward", "display_failed"]})",
                    "tap continue", {"cGameContinueAccepted"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContinueProgram, NoContinueIsOfferedWithoutAReadyAdOrUnderTagsThatForbidIt) {
  struct Case {
    const char* items;
    const char* ads;
  };
  const Case cases[] = {{"cc01", R"({"initDelaySeconds": 0.2, "defaults": {"fillRate": 0}})"},
                        {"cc00", AppTest::kQuickAds},
                        {"cc30,at01", AppTest::kQuickAds},
                        {"at01", AppTest::kQuickAds}};
  for (const Case& c : cases) {
    FreshData();
    ImportEndingBoard();
    const json state = Launch(Tags(c.items), std::string(AppTest::kEndTheGame) + "frames 3\nwait menu 10", c.ads);
    EXPECT_TRUE(state["gameOverFlow"]["menuShowing"]) << c.items;
    const auto names = Names();
    EXPECT_EQ(Count(names, "cGameContinueOption"), 0) << c.items;
    EXPECT_EQ(Count(names, "cGameEnded"), 1) << c.items;
  }
}

TEST_F(ContinueProgram, TheTenSecondCountdownStartsAtNineAndTheShortOneAtTwo) {
  struct Case {
    const char* items;
    std::vector<std::pair<int, int>> framesAndDigits;  // frames since the last look, the digit then
  };
  // ",cc2..." runs 3.5 s: 2 until 1.5 s have passed, 1 until 2.5 s, then 0.
  for (const Case& c : {Case{"cc01", {{6, 9}, {264, 5}, {240, 1}}}, Case{"cc21", {{6, 2}, {102, 1}, {60, 0}}}}) {
    FreshData();
    ImportEndingBoard();
    std::string script = std::string(AppTest::kEndTheGame) + "wait prompt 5\n";
    for (const auto& [frames, digit] : c.framesAndDigits) script += "frames " + std::to_string(frames) + "\ndump\n";
    Launch(Tags(c.items), script + "quit");
    const std::vector<json> dumps = Dumps();
    ASSERT_EQ(dumps.size(), c.framesAndDigits.size() + 1) << run.out;
    for (size_t i = 0; i < c.framesAndDigits.size(); ++i) {
      EXPECT_TRUE(dumps[i]["gameOverFlow"]["promptRunning"]) << c.items << " look " << i;
      EXPECT_EQ(dumps[i]["gameOverFlow"]["digit"], c.framesAndDigits[i].second) << c.items << " look " << i;
    }
  }
}

}  // namespace
