// Launches of the real program on a moved clock, read back through "blockpuzzle events --json":
// the first launch, when a second session begins, the open windows and return gaps after
// install, and the active-time milestones.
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

// Each launch here runs under this one tag list, so two launches in a test differ just in clock,
// script and environment.
constexpr const char* kTags = ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,cc30,at01,lc00,";
// Gap and window cases below are offsets from this moment, so moving it means moving their
// timestamps too.
constexpr const char* kInstall = "2027-01-05T10:00:00Z";

// Launches within one test share a data folder, so a later launch finds what the earlier ones
// stored. GoogleTest builds a new fixture for every test and parameter, which gives each a new
// folder, a script count of 0 and an event mark of 0.
class Launches : public ::testing::Test {
 protected:
  // One launch at `moment` running `script`; the events the analytics service received in it.
  // The analytics service takes events from its third frame on, so every script starts with
  // three frames (50 ms at the headless 60 frames a second) before it loses the focus.
  std::vector<std::string> Launch(const std::string& moment, const std::string& script = "frames 3\nfocus lost\n",
                                  const std::vector<std::string>& env = {}) {
    const std::string path = dir.file("script-" + std::to_string(++_launches) + ".txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program is started on it.
    std::ofstream(path) << script;
    const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "--tags", kTags, "--seed", "7",
                                                              "--clock", moment, "--script", path},
                                        env);
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void. After a
    // failed run the events are still read and returned.
    EXPECT_EQ(run.status, 0) << run.err;
    return NewEvents();
  }
  // Returns the names recorded since the previous call and moves the mark past them. A launch
  // whose result a test ignores still moves the mark, so its events don't turn up in the next
  // launch's counts.
  std::vector<std::string> NewEvents() {
    std::vector<std::string> names;
    for (const json& r : AppTest::EventsAfter(dir.path().string(), Data(), _seen)) {
      names.push_back(r["name"].get<std::string>());
      // Taking the maximum keeps the mark from going back, whatever order the records come in.
      _seen = std::max(_seen, r["seq"].get<uint64_t>());
    }
    return names;
  }
  static long Count(const std::vector<std::string>& events, const std::string& name) {
    return std::count(events.begin(), events.end(), name);
  }
  static std::vector<std::string> StartingWith(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the start, so "cOpen" finds
    // "cOpenWithin24" but not "cDailyOpen".
    for (const auto& name : events)
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
    return found;
  }
  std::string Data() const { return dir.file("data"); }
  TestSupport::TempDir dir;

 private:
  int _launches = 0;
  uint64_t _seen = 0;
};

TEST_F(Launches, TheFirstLaunchStartsTheFirstSessionWithItsOnceEverEvents) {
  const auto events = Launch(kInstall);
  for (const char* name : {"cColdLaunch", "cSessionStart", "cFirstOpen", "cUsage0Seconds", "cFOVUsage0Seconds",
                           "cLTDaysActive1", "cInitNonAdSDKsForApp"})
    EXPECT_EQ(Count(events, name), 1) << name;
  EXPECT_EQ(Count(events, "cInitUnfinished"), 0) << "the first launch sets every install field";
  EXPECT_EQ(Count(events, "cAppUpdated"), 0);
  EXPECT_TRUE(StartingWith(events, "cOpen").empty());
  EXPECT_TRUE(StartingWith(events, "cReturned").empty());
  EXPECT_TRUE(StartingWith(events, "cUsageInterval").empty()) << "never at 0 active seconds";

  // An hour later on the same data: the once-ever events must stay away, while the cold launch is
  // reported again.
  const auto again = Launch("2027-01-05T11:00:00Z");
  for (const char* name : {"cFirstOpen", "cUsage0Seconds", "cLTDaysActive1"}) EXPECT_EQ(Count(again, name), 0) << name;
  EXPECT_EQ(Count(again, "cColdLaunch"), 1);
}

struct SessionGap {
  const char* secondLaunch;
  bool newSession;
};
// GoogleTest finds this overload by the argument's type and prints the launch moment when it names
// a case, instead of the struct's raw bytes.
void PrintTo(const SessionGap& c, std::ostream* out) { *out << c.secondLaunch; }

class LaunchesAfterAGap : public Launches, public ::testing::WithParamInterface<SessionGap> {};

// The first launch loses the focus 50 ms after the install moment.
TEST_P(LaunchesAfterAGap, ANewSessionNeedsMoreThanHalfAnHourSinceTheFocusLoss) {
  Launch(kInstall);
  const auto events = Launch(GetParam().secondLaunch);
  EXPECT_EQ(Count(events, "cColdLaunch"), 1);
  EXPECT_EQ(Count(events, "cSessionStart"), GetParam().newSession ? 1 : 0);
}

// The focus went at 10:00:00.050, so the first case is a gap of exactly 1800 s, which keeps the
// session, and the second is 1800.001 s, which starts a new one.
INSTANTIATE_TEST_SUITE_P(Gaps, LaunchesAfterAGap,
                         ::testing::Values(SessionGap{"2027-01-05T10:30:00.050Z", false},
                                           SessionGap{"2027-01-05T10:30:00.051Z", true}));

TEST_F(Launches, ASessionAfterFocusComesBackPastHalfAnHour) {
  // One process, two absences: 1800.002 s is just over the limit and 600 s is well under it.
  const std::string script = "frames 3\nfocus lost\nadvance 1800.002\nfocus gained\nframes 1\nfocus lost\n"
                             "advance 600\nfocus gained\nframes 1\nfocus lost\n";
  const auto events = Launch(kInstall, script);
  EXPECT_EQ(Count(events, "cSessionStart"), 2) << "the launch's, and the one after 1800.002 s; not after 600 s";
  EXPECT_EQ(Count(events, "cOpenWithin24"), 1);
  EXPECT_EQ(Count(events, "cReturned24"), 0);
}

// Names in neither list are not checked, so a case needn't list everything its launch sends.
struct OpenCase {
  const char* secondLaunch;
  std::vector<std::string> sent, notSent;
};
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.secondLaunch; }

class LaunchesOpenWindows : public Launches, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(LaunchesOpenWindows, TheSecondSessionOpensInTheWindowsOfItsTimeSinceInstall) {
  Launch(kInstall);
  const auto events = Launch(GetParam().secondLaunch);
  // Without a second session the window checks would say nothing, so the test stops here.
  ASSERT_EQ(Count(events, "cSessionStart"), 1);
  for (const auto& name : GetParam().sent) EXPECT_EQ(Count(events, name), 1) << name;
  for (const auto& name : GetParam().notSent) EXPECT_EQ(Count(events, name), 0) << name;
}

// The 24-hour edge belongs to the "within" side: 86,400 s still counts as within, one second more
// as after. The last case is 7 x 86,400 + 1 = 604,801 s, just past the 168-hour edge.
INSTANTIATE_TEST_SUITE_P(
    SinceInstall, LaunchesOpenWindows,
    ::testing::Values(
        OpenCase{"2027-01-06T10:00:00Z",  // exactly 86,400 s
                 {"cOpenWithin24", "cDailyOpen", "cDailyOpenTodayAndYest"},
                 {"cOpenAfter24", "cReturned24"}},
        OpenCase{"2027-01-06T10:00:01Z",  // 86,401 s
                 {"cOpenAfter24", "cOpenBetween24And48", "cOpenBetween24And168", "cReturned24"},
                 {"cOpenWithin24", "cReturned48", "cOpenAfter168"}},
        OpenCase{"2027-01-12T10:00:01Z",  // a week and a second
                 {"cOpenAfter24", "cOpenAfter168", "cOpen2ndAfter168", "cReturned168"},
                 {"cOpenBetween24And168", "cOpenBetween144And168", "cReturned336"}}));

TEST_F(Launches, UsageMilestonesNeedMoreThanTenActiveSeconds) {
  // Three frames give 0.05 s, and 0.05 + 5 + 4.95 makes exactly 10 s of active time.
  auto events = Launch(kInstall, "frames 3\nadvance 5\nadvance 4.95\nfocus lost\n");  // 10 s
  EXPECT_EQ(Count(events, "cUsage10Seconds"), 0) << "ten seconds are not more than ten";
  EXPECT_EQ(Count(events, "cColdLaunch"), 1);

  // This launch adds 0.05 + 0.95 = 1 s to the stored 10. The nearly five minutes between the
  // launches must not count, or the 20-second milestone would be reached as well.
  events = Launch("2027-01-05T10:05:00Z", "frames 3\nadvance 0.95\nfocus lost\n");  // 11 s in all
  EXPECT_EQ(Count(events, "cUsage10Seconds"), 1) << "lifetime use goes on across launches";
  EXPECT_EQ(Count(events, "cUsage20Seconds"), 0);
}

TEST_F(Launches, AnUpdateStartsThePerVersionCountsOver) {
  Launch(kInstall);
  auto events = Launch("2027-01-05T11:00:00Z");
  EXPECT_EQ(Count(events, "cAppUpdated"), 0);
  EXPECT_EQ(Count(events, "cFOVUsage0Seconds"), 0) << "once per version";

  // The variable applies to this one run and changes the version the program sees, with the data
  // folder unchanged.
  events = Launch("2027-01-05T12:00:00Z", "frames 3\nfocus lost\n", {"BLOCKPUZZLE_APP_VERSION=9.9.0:990"});
  EXPECT_EQ(Count(events, "cAppUpdated"), 1);
  EXPECT_EQ(Count(events, "cFOVUsage0Seconds"), 1) << "the new version's first use";
  EXPECT_EQ(Count(events, "cFirstOpen"), 0) << "still once ever";

  // The override is passed again so that the version equals the previous launch's; an update is
  // reported once, not at each launch of the new version.
  events = Launch("2027-01-05T13:00:00Z", "frames 3\nfocus lost\n", {"BLOCKPUZZLE_APP_VERSION=9.9.0:990"});
  EXPECT_EQ(Count(events, "cAppUpdated"), 0);
  EXPECT_EQ(Count(events, "cFOVUsage0Seconds"), 0);
}

}  // namespace
