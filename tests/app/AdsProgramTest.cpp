// Fullscreen ads through the real program, scripted by --ads files and read back through
// "blockpuzzle events --json": a rewarded ad watched to the end, one closed early, no fill, a
// display failure and a show the ad network never answers. In each the game plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using nlohmann::json;

constexpr const char* kTags = ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,cc30,at01,lc00,";
constexpr const char* kRewarded = "bp-and-rewarded-continue";

// Quick ads: ready within a second of the launch, a one-second countdown.
constexpr const char* kQuickAds = R"({"initDelaySeconds": 0.2,
  "defaults": {"loadLatencySeconds": 0.3, "countdownSeconds": 1, "closeableAfterSeconds": 0.5, "revenue": 0.015}})";

// The rewarded unit's settings over the quick ones.
std::string AdsWithRewarded(const std::string& rewarded) {
  json ads = json::parse(kQuickAds);
  ads["units"][kRewarded] = json::parse(rewarded);
  return ads.dump();
}

class AdsProgram : public ::testing::Test {
 protected:
  // One launch with `ads` and `script`; the dumped state.
  json Launch(const std::string& ads, const std::string& script) {
    std::ofstream(dir.file("ads.json")) << ads;
    std::ofstream(dir.file("script.txt")) << script << "\n";
    run = AppTest::Run(dir.path().string(), {"--data-dir", dir.file("data"), "--tags", kTags, "--seed", "7", "--ads",
                                             dir.file("ads.json"), "--script", dir.file("script.txt"), "--dump-state"});
    EXPECT_EQ(run.status, 0) << run.err;
    return AppTest::DumpedState(run);
  }
  // Launch, then a drop to show the game goes on; the ads' part of the state.
  json Play(const std::string& ads, const std::string& script) {
    const json state = Launch(ads, script + "\nframes 5\ndrag 0 4 4\nframes 5");
    EXPECT_EQ(state["piecesPlaced"], 1) << "the game plays on after the ad";
    EXPECT_FALSE(state["ads"]["fullPresenting"]) << "no show is left open";
    EXPECT_FALSE(state["ads"]["screen"]);
    return state["ads"];
  }
  // The ad network's records about `unit`, by kind, in order ("load", "loaded", "show", ...).
  std::vector<std::string> AdRecords(const std::string& unit) {
    std::vector<std::string> kinds;
    for (const json& r : AppTest::EventsAfter(dir.path().string(), dir.file("data"), 0, "ads", ""))
      if (r["name"] == unit) kinds.push_back(r["kind"]);
    return kinds;
  }
  std::vector<std::string> Events(const std::string& service) {
    std::vector<std::string> names;
    for (const json& r : AppTest::EventsAfter(dir.path().string(), dir.file("data"), 0, service)) names.push_back(r["name"]);
    return names;
  }
  static long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
  }
  // `expected` appear in `kinds` in this order (others may come between).
  static bool InOrder(const std::vector<std::string>& kinds, const std::vector<std::string>& expected) {
    auto at = kinds.begin();
    for (const std::string& kind : expected) {
      at = std::find(at, kinds.end(), kind);
      if (at == kinds.end()) return false;
      ++at;
    }
    return true;
  }

  TestSupport::TempDir dir;
  ProgramRun run;
};

TEST_F(AdsProgram, ARewardedAdWatchedToTheEndGrantsItsRewardOnce) {
  const json ads = Play(kQuickAds, "frames 60\nad show APPLOVIN_REWARDED_CNTU\nframes 90\nad close\nframes 30");
  EXPECT_EQ(ads["shown"], 1);
  EXPECT_EQ(ads["rewards"], 1);
  EXPECT_EQ(ads["dismissed"], 1);
  EXPECT_EQ(ads["failedToShow"], 0);

  const auto kinds = AdRecords(kRewarded);
  EXPECT_TRUE(InOrder(kinds, {"load", "loaded", "show", "displayed", "revenue", "reward", "hidden", "load"}))
      << testing::PrintToString(kinds) << "\nafter the close the unit is loaded again";
  EXPECT_EQ(Count(kinds, "reward"), 1);
  const auto analytics = Events("analytics");
  EXPECT_EQ(Count(analytics, "cAdRewardedImpressionFirst"), 1);
  EXPECT_EQ(Count(analytics, "cLTILRD0001c"), 1) << "0.015 passes the first revenue milestone";
  EXPECT_EQ(Count(Events("attribution"), "cAdalytics2Imp"), 1);
}

TEST_F(AdsProgram, ARewardedAdClosedBeforeItsCountdownEndsGrantsNothing) {
  const json ads = Play(kQuickAds, "frames 60\nad show APPLOVIN_REWARDED_CNTU\nframes 20\nad close\nframes 30");
  EXPECT_EQ(ads["shown"], 1);
  EXPECT_EQ(ads["rewards"], 0);
  EXPECT_EQ(ads["dismissed"], 1);
  const auto kinds = AdRecords(kRewarded);
  EXPECT_TRUE(InOrder(kinds, {"show", "displayed", "hidden"})) << testing::PrintToString(kinds);
  EXPECT_EQ(Count(kinds, "reward"), 0);
}

TEST_F(AdsProgram, APieceHeldWhenAnAdAppearsGoesBackToTheTrayAndTheTapAfterTheAdDropsNothing) {
  // Slot 0 sits at (-3.3, -7.6); its release comes while the ad is up, so the game never sees it.
  const json state = Launch(kQuickAds,
                            "frames 60\npress -3.3 -7.6\nmove -3 -4\nad show APPLOVIN_REWARDED_CNTU\nframes 10\nrelease\n"
                            "frames 30\nad close\nframes 10\npress 0 0\nrelease\nframes 30");
  EXPECT_EQ(state["ads"]["shown"], 1);
  EXPECT_EQ(state["ads"]["dismissed"], 1);
  EXPECT_EQ(state["piecesPlaced"], 0) << "the tap after the ad is a tap on the board, not a drop";
  EXPECT_FALSE(state["tray"][0]["used"]) << "the held piece went back to its slot";
}

TEST_F(AdsProgram, WithoutAFillNothingShowsAndTheLoadIsRetried) {
  const json ads = Play(AdsWithRewarded(R"({"fillRate": 0})"),
                        "frames 60\nad show APPLOVIN_REWARDED_CNTU\nframes 720");
  EXPECT_EQ(ads["shown"], 0);
  EXPECT_EQ(ads["failedToShow"], 0) << "a show that was never asked fails nothing";
  const auto kinds = AdRecords(kRewarded);
  EXPECT_EQ(Count(kinds, "show"), 0);
  EXPECT_TRUE(InOrder(kinds, {"load", "load_failed", "load", "load_failed"}))
      << testing::PrintToString(kinds) << "\nthe retry 11 s later";
}

TEST_F(AdsProgram, ADisplayFailureIsReportedAndEndsTheShow) {
  const json ads = Play(AdsWithRewarded(R"({"shows": ["fail"]})"), "frames 60\nad show APPLOVIN_REWARDED_CNTU\nframes 30");
  EXPECT_EQ(ads["shown"], 0);
  EXPECT_EQ(ads["failedToShow"], 1);
  EXPECT_EQ(ads["dismissed"], 0);
  EXPECT_TRUE(InOrder(AdRecords(kRewarded), {"show", "display_failed"}));
}

TEST_F(AdsProgram, AShowTheNetworkNeverAnswersEndsAfterTheWatchdog) {
  // 15 s of real time pass before the helper gives the show up.
  const json ads = Play(AdsWithRewarded(R"({"shows": ["never_answer"]})"),
                        "frames 60\nad show APPLOVIN_REWARDED_CNTU\nframes 960");
  EXPECT_EQ(ads["shown"], 0);
  EXPECT_EQ(ads["failedToShow"], 1);
  const auto kinds = AdRecords(kRewarded);
  EXPECT_EQ(Count(kinds, "displayed"), 0);
  EXPECT_EQ(Count(kinds, "display_failed"), 0) << "the failure is the helper's, not the network's";
}

TEST_F(AdsProgram, ABadAdsFileStopsTheRunWithItsFault) {
  std::ofstream(dir.file("ads.json")) << R"({"defaults": {"fillRate": 2}})";
  const ProgramRun bad = AppTest::Run(dir.path().string(), {"--data-dir", dir.file("data"), "--headless", "--frames", "2",
                                                            "--ads", dir.file("ads.json")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("fillRate"), std::string::npos) << bad.err;
}

}  // namespace
