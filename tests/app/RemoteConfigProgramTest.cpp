// The remote configuration through the real program, read back through "blockpuzzle events
// --json": the first activation on an installation, a later one, the minimum fetch interval,
// a throttled fetch and one that never answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using nlohmann::json;

// Each launch passes the same tags, so launches within a test differ only in the moment, the
// server document and the environment.
constexpr const char* kTags = ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,cc30,at01,lc00,";

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder
// and _seen at zero. Launches within one test share the data folder, which is how a second launch
// counts as a later one on the same installation.
class RemoteConfigProgram : public ::testing::Test {
 protected:
  // One launch at `moment` with the server document `values`; the analytics events it sent.
  std::vector<json> Launch(const std::string& moment, const std::string& values, const std::vector<std::string>& env = {}) {
    // The temporary stream closes at the end of the statement, so the whole document is on disk
    // before the program starts. Each launch overwrites the one before.
    std::ofstream(dir.file("server.json")) << values;
    std::ofstream(dir.file("script.txt")) << "frames 20\nfocus lost\n";
    const ProgramRun run =
        AppTest::Run(dir.path().string(),
                     {"--data-dir", dir.file("data"), "--tags", kTags, "--seed", "7", "--clock", moment, "--remote-config",
                      dir.file("server.json"), "--script", dir.file("script.txt")},
                     env);
    // ASSERT_EQ needs a function returning void, so a failed launch is only recorded here and the
    // events are still collected.
    EXPECT_EQ(run.status, 0) << run.err;
    return NewEvents();
  }
  // Moves _seen up to the highest seq returned, so the next call yields only what a later launch
  // added. With no new events the mark stays where it was.
  std::vector<json> NewEvents() {
    std::vector<json> events = AppTest::EventsAfter(dir.path().string(), dir.file("data"), _seen);
    for (const json& e : events) _seen = std::max(_seen, e["seq"].get<uint64_t>());
    return events;
  }
  static long Count(const std::vector<json>& events, const std::string& name) {
    return std::count_if(events.begin(), events.end(), [&](const json& e) { return e["name"] == name; });
  }
  // Gives null when no event of that name has the parameter. Null equals none of the expected
  // values, so a missing event fails the comparison.
  static json Param(const std::vector<json>& events, const std::string& name, const std::string& param) {
    for (const json& e : events)
      if (e["name"] == name)
        for (const json& p : e["params"])
          if (p["name"] == param) return p["value"];
    return nullptr;
  }
  TestSupport::TempDir dir;

 private:
  uint64_t _seen = 0;
};

TEST_F(RemoteConfigProgram, TheFirstActivationIsReportedOnceAndALaterOneAsNotFirst) {
  auto events = Launch("2027-01-05T10:00:00Z", R"({"ads_mediator": "APPLOVIN", "greeting": "hi"})");
  EXPECT_EQ(Count(events, "cRemoteConfigLoadedFirst"), 1);
  EXPECT_EQ(Count(events, "cFOVRemoteConfigLoaded"), 1);
  EXPECT_EQ(Param(events, "cRemoteConfigLoadedFirst", "cRequestNumSinceLaunch"), 1);

  // The greeting has changed, so a fetch that really reached the server would have something new
  // to activate. Five minutes after the first launch none does.
  events = Launch("2027-01-05T10:05:00Z", R"({"ads_mediator": "APPLOVIN", "greeting": "hello"})");
  EXPECT_EQ(Count(events, "cRemoteConfigLoadedFirst") + Count(events, "cRemoteConfigLoadedNotFirst"), 0)
      << "within the minimum fetch interval the last fetch answers and nothing new is active";

  // Half an hour after the first fetch the same changed document is fetched and activated, now as
  // a later activation.
  events = Launch("2027-01-05T10:30:00Z", R"({"ads_mediator": "APPLOVIN", "greeting": "hello"})");
  EXPECT_EQ(Count(events, "cRemoteConfigLoadedNotFirst"), 1);
  EXPECT_EQ(Count(events, "cFOVRemoteConfigLoaded"), 0) << "once per version";
}

TEST_F(RemoteConfigProgram, AThrottledFetchIsReportedWithItsReason) {
  const auto events = Launch("2027-01-05T10:00:00Z", R"({"greeting": "hi"})", {"BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME=throttled"});
  EXPECT_EQ(Count(events, "cRemoteConfigFailedToLoad"), 1);
  EXPECT_EQ(Param(events, "cRemoteConfigFailedToLoad", "cDetails"), "LastFetchStatus.Failure: Throttled");
  EXPECT_EQ(Count(events, "cRemoteConfigLoadedFirst"), 0);
}

TEST_F(RemoteConfigProgram, AFetchThatNeverAnswersLeavesTheGamePlayable) {
  const auto events = Launch("2027-01-05T10:00:00Z", R"({"greeting": "hi"})", {"BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME=never"});
  EXPECT_EQ(Count(events, "cRemoteConfigFailedToLoad") + Count(events, "cRemoteConfigLoadedFirst"), 0);
  EXPECT_EQ(Count(events, "cGameStarted"), 1);
  EXPECT_EQ(Count(events, "cColdLaunch"), 1);
}

}  // namespace
