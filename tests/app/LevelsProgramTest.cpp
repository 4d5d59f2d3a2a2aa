// Levels and experience through the real program: a drop that passes the level's target raises
// the level with its events; developer mode's twentyfold experience; the numbered once-only
// events at milestone levels only; the bonus experience slider of the offer-mode game-over
// screen grants its zone's amount once, after the reward. The stored progress ("ProgLevel",
// "ProgExP", save-store keys) is imported before the launch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameLoopFixture.h"

namespace {

using AppTest::Tags;
using nlohmann::json;

// The ending board's drop scores 37 points (a cell and two lines).
constexpr int kDropPoints = AppTest::kEndingScore - 50;

class LevelsProgram : public AppTest::GameLoopTest {
 protected:
  void ImportProgress(int level, int exp, bool devMode = false) {
    auto entry = [](int v) { return json{{"type", "int"}, {"value", v}}; };
    Import({{"ProgLevel", entry(level)}, {"ProgExP", entry(exp)}, {"LMFirstMovePlayed", entry(1)},
            {"isDevModeEnabled", entry(devMode ? 1 : 0)}});
  }
  static json Param(const json& event, const std::string& name) {
    for (const json& p : event["params"])
      if (p["name"] == name) return p["value"];
    return nullptr;
  }
};

struct GainCase {
  const char* name;
  int level, exp;
  bool devMode;
  int endLevel, endExp, endTarget;
  const char* numbered;  // the once-only event of the new level, or "" for none
};
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class ExperienceGain : public LevelsProgram, public ::testing::WithParamInterface<GainCase> {};

TEST_P(ExperienceGain, TheDropAddsItsPointsAndPassingTheTargetRaisesTheLevel) {
  const GainCase& c = GetParam();
  ImportEndingBoard();
  ImportProgress(c.level, c.exp, c.devMode);
  const json state = Launch(Tags("cc00"), std::string(AppTest::kEndTheGame) + "frames 30");
  ASSERT_TRUE(state.is_object()) << run.out;
  EXPECT_EQ(state["level"], (json{{"level", c.endLevel}, {"exp", c.endExp}, {"target", c.endTarget}}));
  const auto prefs = json::parse(AppTest::Run(Scratch(), {"--data-dir", Data(), "prefs", "dump"}).out, nullptr, false);
  EXPECT_EQ(prefs["ProgLevel"]["value"], c.endLevel) << "saved";
  EXPECT_EQ(prefs["ProgExP"]["value"], c.endExp);

  const bool up = c.endLevel > c.level;
  const std::vector<json> levelUps = Named("tLevelUp");
  ASSERT_EQ(levelUps.size(), up ? 1u : 0u);
  if (up) {
    EXPECT_EQ(Param(levelUps[0], "cLevel"), c.endLevel);
  }
  EXPECT_EQ(Named("cLevelUp").size(), up ? 1u : 0u);
  for (int n : {2, 11, 15}) {
    const std::string name = "cLevel" + std::to_string(n);
    EXPECT_EQ(Named(name).size(), name == c.numbered ? 1u : 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ExperienceGain,
    ::testing::Values(GainCase{"BelowTheTarget", 1, 100, false, 1, 100 + kDropPoints, 10000, ""},
                      GainCase{"PastLevelOnesTarget", 1, 9990, false, 2, 9990 + kDropPoints - 10000, 20000, "cLevel2"},
                      GainCase{"DeveloperModeCountsTwentyTimes", 1, 0, true, 1, 20 * kDropPoints, 10000, ""},
                      GainCase{"ToLevelFifteen", 14, 139990, false, 15, 139990 + kDropPoints - 140000, 150000, "cLevel15"},
                      GainCase{"ToLevelElevenWithoutANumberedEvent", 10, 99990, false, 11, 99990 + kDropPoints - 100000,
                               110000, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsProgram, TheBonusSliderGrantsItsZonesAmountOnceAfterTheReward) {
  const std::set<int> zones = {1500, 1000, 750, 500};  // assets/levels/BonusXP.json, and beyond every zone
  std::set<int> granted;
  // The marker stops wherever the tap finds it: a few moments give a few zones.
  for (int wait : {0, 12, 25, 40}) {
    FreshData();
    ImportEndingBoard();
    ImportProgress(1, 100);
    // Repeated taps and a tap after the grant ask for no second ad and grant nothing more.
    const json state = Launch(Tags("cc30,at00"), std::string(AppTest::kEndTheGame) + "wait menu 10\nframes " +
                                                     std::to_string(wait) + "\ndump\ntap bonus\ndump\ntap bonus\nwait ad 5\n"
                                                     "tap bonus\nframes 80\nad close\nframes 30\ntap bonus\nframes 90");
    const std::vector<json> dumps = Dumps();
    ASSERT_EQ(dumps.size(), 3u) << run.out;
    const json& before = dumps[0];
    const json& stopped = dumps[1];
    EXPECT_TRUE(before["bonusXP"]["active"]) << "offer mode with a ready rewarded ad";
    EXPECT_TRUE(stopped["bonusXP"]["stopped"]);
    const int amount = stopped["bonusXP"]["amount"];
    EXPECT_TRUE(zones.count(amount)) << amount;
    granted.insert(amount);
    EXPECT_EQ(state["level"]["exp"], before["level"]["exp"].get<int>() + amount) << "wait " << wait;
    EXPECT_FALSE(state["bonusXP"]["active"]) << "the slider goes once the reward is in";
    EXPECT_EQ(state["ads"]["shown"], 1);
    EXPECT_EQ(state["ads"]["rewards"], 1);
    EXPECT_EQ(state["gameOverFlow"]["continuesUsed"], 0) << "the reward was the bonus's, not a continue";
    EXPECT_EQ(Count(AdRecords(AppTest::kRewardedUnit), "show"), 1);
  }
  EXPECT_GE(granted.size(), 2u) << "every moment stopped the marker in the same zone";
}

}  // namespace
