// What the SDK sends over a player's first two launches, read back the way a tester reads it:
// the real program plays a game on a fresh data folder, then "blockpuzzle events --json" lists
// what the analytics and attribution services received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using nlohmann::json;

// Every analytics event carries these, then the game's own parameters.
const std::vector<std::string> kStandard = {"cDaysSinceInstall", "cDaysSincePreviousSesh", "cDaysActive", "cLTSeshTime",
                                            "cLTSeshCount",      "cCurrentSeshTime",       "cAdsLTBannerStats",
                                            "cAdsLTFullStats",   "cColdLaunchSesh",        "cInstallerPackageName",
                                            "cConsentState",     "cMediator",              "cDaysActiveWins",
                                            "cLTBestScore",      "cLTGamesStarted",        "cLevel"};
// The test expects this string back unchanged as the attribution event's zubTestTag, and expects
// the saved record to hold a different one.
constexpr const char* kTags = ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,cc30,at01,lc00,";
// Names are matched whole, so a second launch may send cGameStarted again while cGameStarted1 must
// stay at zero.
const std::vector<std::string> kOnceEver = {"cFirstOpen", "cFirstGameInteraction", "cGameStarted1", "cGameWon1",
                                            "cUsage0Seconds", "cLTDaysActive1"};

// GoogleTest builds a new fixture for each test, so each starts without saved data. Runs within
// one test share the data folder, which makes the second run a later launch of the same player.
class SdkEvents : public ::testing::Test {
 protected:
  // Fixed variants, so that the seed alone decides the game (a short one on the 8x8 board).
  void PlayOneGame(const std::string& seed) {
    const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "--seed", seed, "--tags", kTags,
                                                              "--autoplay", "--games", "1"});
    // A fatal assertion in a helper returns from the helper only; the calling test carries on with
    // its next statement.
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // The events one service received after its record number `after`.
  std::vector<json> Events(const std::string& service, uint64_t after = 0) {
    return AppTest::EventsAfter(dir.path().string(), Data(), after, service);
  }
  static long Count(const std::vector<json>& events, const std::string& name) {
    return std::count_if(events.begin(), events.end(), [&](const json& e) { return e["name"] == name; });
  }
  // Returns the first match as a pointer into the caller's vector, or null when there is none. The
  // vector must therefore be a named local that outlives the pointer and is not changed meanwhile.
  static const json* Find(const std::vector<json>& events, const std::string& name) {
    for (const json& e : events)
      if (e["name"] == name) return &e;
    return nullptr;
  }
  // Parameters are an array of name and value pairs, not an object, hence the scan. A missing one
  // comes back as JSON null, which the standard-parameter check tests for; a parameter sent with a
  // null value would look the same.
  static json Param(const json& event, const std::string& name) {
    for (const json& p : event["params"])
      if (p["name"] == name) return p["value"];
    return nullptr;
  }
  std::string Data() const { return dir.file("data"); }
  TestSupport::TempDir dir;
};

TEST_F(SdkEvents, AFirstGameIsReportedOnceWithTheStandardParametersAndASecondLaunchGoesOn) {
  PlayOneGame("5");
  const std::vector<json> analytics = Events("analytics");
  const std::vector<json> attribution = Events("attribution");
  ASSERT_FALSE(analytics.empty()) << "nothing reached the analytics service";
  for (const std::string name : {"cFirstOpen", "cFirstGameInteraction", "cGameStarted", "cGameWon", "cColdLaunch"}) {
    EXPECT_EQ(Count(analytics, name), 1) << name << " to the analytics service";
    EXPECT_EQ(Count(attribution, name), 1) << name << " to the attribution service";
    const json* event = Find(analytics, name);
    // The count above has already reported a missing event; skipping it here avoids dereferencing
    // null and lets the other names be checked.
    if (!event) continue;
    for (const std::string& param : kStandard) EXPECT_FALSE(Param(*event, param).is_null()) << name << " lacks " << param;
  }
  const json* won = Find(analytics, "cGameWon");
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(Param(*won, "cLTGamesWon"), 1);
  EXPECT_EQ(Param(*won, "cLTSeshCount"), 1);
  EXPECT_EQ(Param(*won, "cColdLaunchSesh"), 1) << "a boolean reaches the analytics service as 1";
  const json* wonAttribution = Find(attribution, "cGameWon");
  ASSERT_NE(wonAttribution, nullptr);
  EXPECT_EQ(Param(*wonAttribution, "cColdLaunchSesh"), "True") << "and the attribution service as True";
  EXPECT_EQ(Param(*wonAttribution, "zubTestTag"), kTags) << "the run's tags";
  const ProgramRun dump = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "prefs", "dump"});
  // Two parses are needed: the dump is JSON, and the entry's "value" is a string that itself
  // contains the saved record as JSON.
  const json stored = json::parse(json::parse(dump.out, nullptr, false)["SavedAppData-ZUBAnalytics"]["value"].get<std::string>());
  const std::string assigned = stored["zubTestTag"];
  EXPECT_NE(assigned, kTags) << "the run's tags are not saved";
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // prefix stops after "gs0", leaving the last digit of that tag open.
  EXPECT_EQ(assigned.rfind(",pd50,gs0", 0), 0u) << "the first launch assigned and saved the player's own: " << assigned;

  PlayOneGame("7");
  // The last record of the first launch is the cut-off, so this list holds the second launch
  // alone. Calling back() relies on the earlier assertion that the list is not empty.
  const std::vector<json> second = Events("analytics", analytics.back()["seq"].get<uint64_t>());
  for (const std::string& name : kOnceEver) EXPECT_EQ(Count(second, name), 0) << name << " is sent once ever";
  const json* launch = Find(second, "cColdLaunch");
  const json* firstLaunch = Find(analytics, "cColdLaunch");
  ASSERT_NE(launch, nullptr);
  ASSERT_NE(firstLaunch, nullptr);
  // The session time travels as text in the event, so it has to be read as a string before it can
  // be compared as a number.
  const auto seconds = [](const json& event) { return std::stod(Param(event, "cLTSeshTime").get<std::string>()); };
  EXPECT_EQ(seconds(*firstLaunch), 0);
  // If the win was reported at 12 seconds, for example, the next cold launch must report 12 or
  // more.
  EXPECT_GE(seconds(*launch), seconds(*won)) << "the active time of the first launch is banked";
  EXPECT_GT(seconds(*launch), 0);
  // Still 1, because the launch event carries the total saved from the first game and not a win of
  // the second.
  EXPECT_EQ(Param(*launch, "cLTGamesWon"), 1);
  const json* started = Find(second, "cGameStarted");
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(Param(*started, "cLTGamesStarted"), 2);
  EXPECT_EQ(Param(*started, "cSeshGamesStarted"), 2) << "a launch within half an hour continues the session";
}

TEST_F(SdkEvents, AttributionIsInitialisedOnceALaunchAndNotAgainAtQuit) {
  for (int launch = 1; launch <= 2; ++launch) {
    const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "--headless", "--frames", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Reading from record 0 counts both launches together: one init after the first run, two after
    // the second. Another init at quit would already give two after the first.
    EXPECT_EQ(AppTest::EventsAfter(dir.path().string(), Data(), 0, "attribution", "init").size(), size_t(launch))
        << "launch " << launch;
  }
  EXPECT_EQ(AppTest::EventsAfter(dir.path().string(), Data(), 0, "attribution", "conversion").size(), 2u)
      << "the conversion data still comes once a launch";
}

}  // namespace
