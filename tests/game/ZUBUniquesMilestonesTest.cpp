// The profile's start and end of a game: counters, milestone windows since install, the
// second-day and eighth-day events, per-version counts, days with a finished game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "support/TimeZone.h"

namespace {

using TestSupport::ProfileTest;
using Names = std::vector<std::string>;

// The windows are listed narrowest first, so a test can cut the ones already closed off the front
// and keep the rest in sending order.
const Names kStartWindows{"cGameStarted1Within1Minute", "cGameStarted1Within5Minute", "cGameStarted1Within10Minute",
                          "cGameStarted1Within1Hour",   "cGameStarted1Within24Hour", "cGameStarted1Within168Hour"};

// Compares the whole event list, so order counts too: the plain event, the milestone, its open
// windows from narrow to wide, then the per-version pair.
TEST_F(ProfileTest, FirstGameStartedSendsEveryWindowItIsWithin) {
  struct Case {
    const char* what;
    double seconds;
    Names windows;
  };
  // At 59 s all six windows are open; at 61 s only the one-minute window has closed, so five
  // remain. At -5 s the elapsed time is below each limit, yet no install window may be reported.
  const Case cases[] = {
      {"59 s after install", 59, kStartWindows},
      {"61 s after install", 61, Names(kStartWindows.begin() + 1, kStartWindows.end())},
      {"a clock set before the install", -5, {}},
  };
  for (const Case& c : cases) {
    // Each case has to begin as a new install. With the previous case's record still in place,
    // this start would be game 2 and neither the milestone nor the counts of 1 would come out.
    Engine::Preferences::DeleteAll();
    Relaunch();
    // Cleared after the relaunch, not before it, so that nothing sent during start-up can enter
    // the exact comparison below.
    ClearEvents();
    At(c.seconds);
    profile->NewGameStarted();
    Names expected{"cGameStarted", "cGameStarted1"};
    expected.insert(expected.end(), c.windows.begin(), c.windows.end());
    // Both per-version events are expected in all three cases, even with the clock before the
    // install, where the install windows are left out.
    expected.push_back("cFOVGameStarted1");
    expected.push_back("cFOVGameStarted1Within1Hour");
    EXPECT_EQ(Events(), expected) << c.what;
    EXPECT_EQ(profile->Data.cLTGamesStarted, 1) << c.what;
    EXPECT_EQ(profile->Data.cSeshGamesStarted, 1) << c.what;
    EXPECT_EQ(profile->Data.cGamesStartedCurrentVersion, 1) << c.what << ": the first game counts in its version";
  }
}

TEST_F(ProfileTest, MilestonesAreSentOnceEverAndOnlyAtTheirCounts) {
  At(30);
  // All ten starts happen at 30 s, when even the one-minute window is open. An event missing below
  // is therefore missing because of its count, not because its time ran out.
  for (int i = 0; i < 10; ++i) profile->NewGameStarted();
  const Names sent = Events();
  EXPECT_EQ(TestSupport::CountOf(sent, "cGameStarted"), 10);
  for (const char* once : {"cGameStarted1", "cGameStarted5", "cGameStarted5Within1Hour", "cGameStarted5Within168Hour",
                           "cGameStarted10", "cGameStarted10Within24Hour", "cFOVGameStarted5Within1Hour"})
    EXPECT_EQ(TestSupport::CountOf(sent, once), 1) << once;
  EXPECT_EQ(TestSupport::CountOf(sent, "cGameStarted5Within1Minute"), 0) << "count 5 has only the hour-long windows";
  EXPECT_EQ(TestSupport::CountOf(sent, "cGameStarted2"), 0);
  // A fresh record (a damaged save) reaching 1 again sends no second milestone.
  profile->Data.cLTGamesStarted = 0;
  // Leaves only the eleventh start in the log. The lifetime count goes from 0 to 1 again there, so
  // what holds the milestone back must be kept apart from that count.
  ClearEvents();
  profile->NewGameStarted();
  EXPECT_EQ(Count("cGameStarted1"), 0);
  EXPECT_EQ(Count("cGameStarted"), 1);
}

// One profile runs through all the cases with a rising clock. Unlike the milestones, a day event
// may repeat: cGameStarted24to48 is expected in two cases in a row.
TEST_F(ProfileTest, SecondAndEighthDayEventsStartAtTheirFirstMillisecond) {
  struct Case {
    int64_t elapsedMs;
    const char* started;  // the day event a game start sends, or ""
  };
  // The limits work on whole seconds: 86'400'999 ms is 86400 s, exactly one day and not yet in,
  // while 86'401'000 ms is 86401 s and in. The upper end is inclusive in the same way: 172800 s
  // still counts and 172801 s does not. Days seven and eight, 604800 s and 691200 s, follow the
  // same pattern.
  const Case cases[] = {{86'400'999, ""},
                        {86'401'000, "cGameStarted24to48"},
                        {172'800'999, "cGameStarted24to48"},
                        {172'801'000, ""},
                        {604'801'000, "cGameStarted168to192"},
                        {691'200'999, "cGameStarted168to192"},
                        {691'201'000, ""}};
  for (const Case& c : cases) {
    ClearEvents();
    now = kInstall + c.elapsedMs;
    profile->NewGameStarted();
    // Adding up both day events also catches the wrong one being sent beside the right one. An
    // empty name starts with the terminating zero, which makes the expected sum 0.
    EXPECT_EQ(Count("cGameStarted24to48") + Count("cGameStarted168to192"), *c.started ? 1 : 0) << c.elapsedMs;
    if (*c.started) {
      EXPECT_EQ(Count(c.started), 1) << c.elapsedMs;
    }
    profile->GameWon();
    // Skips the 12 characters of "cGameStarted" and keeps the suffix, so "cGameStarted24to48"
    // gives "cGameWon24to48".
    const std::string won = *c.started ? "cGameWon" + std::string(c.started + 12) : "";
    EXPECT_EQ(Count("cGameWon24to48") + Count("cGameWon168to192"), won.empty() ? 0 : 1) << c.elapsedMs;
    if (!won.empty()) {
      EXPECT_EQ(Count(won), 1) << c.elapsedMs;
    }
  }
}

TEST_F(ProfileTest, AnUpdateStartsThePerVersionCountsOverWithoutTheFirstGame) {
  At(10);
  profile->NewGameStarted();
  profile->GameWon();
  ASSERT_EQ(profile->Data.cGamesStartedCurrentVersion, 1);
  ASSERT_EQ(profile->Data.cGamesWonCurrentVersion, 1);
  // Stores the counts of 1 before the relaunch, so the zeros below come from the version change
  // and not from a lost record. The lifetime count of 3 at the end confirms that the record was
  // read back.
  profile->SaveData();

  // The new identity must be in place before the relaunch. Version and build both change, since
  // each has its own counters and its own latest value in the record.
  Engine::AppInfo::SetIdentity("1.1.0", 11, "com.test.blockpuzzle");
  Relaunch();
  ClearEvents();
  // The first start and the first win after the update each find an older version stored for them.
  // They replace it and set their per-version counts to 0 instead of adding one.
  profile->NewGameStarted();
  profile->GameWon();
  EXPECT_EQ(profile->Data.cGamesStartedCurrentVersion, 0);
  EXPECT_EQ(profile->Data.cGamesStartedCurrentBuildOrVC, 0);
  EXPECT_EQ(profile->Data.cGamesWonCurrentVersion, 0);
  EXPECT_EQ(profile->Data.latestStartVersion, "1.1.0");
  EXPECT_EQ(profile->Data.latestStartBuildOrVC, 11);
  EXPECT_EQ(profile->Data.latestWinVersion, "1.1.0");
  EXPECT_EQ(profile->Data.latestWinBuildOrVC, 11);
  EXPECT_EQ(Count("cFOVGameStarted1"), 0) << "the game that saw the update is not counted";
  EXPECT_EQ(Count("cFOVGameWon1"), 0);

  // Now the stored version matches, so the counts go from 0 to 1. The per-version milestones are
  // sent although version 1.0.0 had its own first game, so being sent once holds per version for
  // them.
  profile->NewGameStarted();
  profile->GameWon();
  EXPECT_EQ(profile->Data.cGamesStartedCurrentVersion, 1);
  EXPECT_EQ(profile->Data.cGamesWonCurrentBuildOrVC, 1);
  EXPECT_EQ(Count("cFOVGameStarted1"), 1);
  EXPECT_EQ(Count("cFOVGameWon1"), 1);
  EXPECT_EQ(profile->Data.cLTGamesStarted, 3) << "lifetime counts go on";
}

// Pins the full order for a first win: the day events come before the plain event, then the
// milestone, its windows and the per-version pair. At 120 s the narrowest window reported is five
// minutes.
TEST_F(ProfileTest, FirstFinishedGameTwoMinutesAfterInstall) {
  At(120);
  // The fraction is dropped, not rounded: 95.7 s is stored as a last game time of 95.
  profile->Data.SetCurrentGameTime(95.7f);
  profile->GameWon();
  EXPECT_EQ(Events(), (Names{"cDailyWin", "cDailyWinUTC", "cGameWon", "cGameWon1", "cGameWon1Within5Minute",
                             "cGameWon1Within10Minute", "cGameWon1Within1Hour", "cGameWon1Within24Hour",
                             "cGameWon1Within168Hour", "cFOVGameWon1", "cFOVGameWon1Within1Hour"}));
  const auto& d = profile->Data;
  EXPECT_EQ(d.cLTGamesWon, 1);
  EXPECT_EQ(d.cSeshGamesWon, 1);
  EXPECT_EQ(d.cWinStreak, 1);
  EXPECT_EQ(d.cLTBestWinStreak(), 1);
  EXPECT_EQ(d.cLastGameTime, 95);
  EXPECT_EQ(d.cDaysActiveWins, 1);
  EXPECT_EQ(d.cDaysActiveWinsUTC, 1);
  EXPECT_EQ(d.latestWinTimestamp, now);
  const auto property = doubles.log->Of("analytics", "SetUserProperty");
  ASSERT_EQ(property.size(), 1u);
  EXPECT_EQ(property[0].name, "HAS_WON_GAME");
  EXPECT_EQ(property[0].value, "1");
}

// The local calendar of a fixed zone, set for the test and restored after it.
class LocalDaysTest : public ProfileTest {
 protected:
  // Unix milliseconds of a local EST5 time.
  static int64_t Local(int year, int month, int day, int hour, int minute) {
    // The fields are read by timegm as if they were UTC, and adding five hours turns them into the
    // real instant: 23:59 on 4 March becomes 04:59 UTC on the 5th. The process time zone plays no
    // part, so the expected times do not depend on the setting under test.
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    return (static_cast<int64_t>(timegm(&t)) + 5 * 3600) * 1000;
  }
  // Set before SetUp and restored after TearDown, as a member. UTC-5 all year: no daylight
  // saving to move the day.
  TestSupport::TimeZone zone{"EST5"};
};

TEST_F(LocalDaysTest, WinsAt2359And0001CountTwoLocalDaysAndOneUtcDay) {
  now = Local(2024, 3, 4, 23, 59);  // 04:59 UTC on the 5th
  profile->GameWon();
  now = Local(2024, 3, 5, 0, 1);  // 05:01 UTC on the 5th
  // Drops the first win's events, so the counts below belong to the second win alone. The first
  // one only supplies the previous win day.
  ClearEvents();
  profile->GameWon();
  EXPECT_EQ(Count("cDailyWin"), 1);
  EXPECT_EQ(Count("cGameWonTodayAndYest"), 1);
  EXPECT_EQ(Count("cDailyWinUTC"), 0) << "the same UTC day";
  EXPECT_EQ(Count("cGameWonTodayAndYestUTC"), 0);
  EXPECT_EQ(profile->Data.cDaysActiveWins, 2);
  EXPECT_EQ(profile->Data.cDaysActiveWinsUTC, 1);

  // Two days later: a new day, but not the day after the last win; across a month end.
  now = Local(2024, 3, 31, 23, 0);
  // Sets 31 March as the last win day; its own events are cleared before the win that is checked.
  profile->GameWon();
  now = Local(2024, 4, 1, 1, 0);
  ClearEvents();
  profile->GameWon();
  EXPECT_EQ(Count("cGameWonTodayAndYest"), 1) << "31 March is the day before 1 April";
  // The last win was on 1 April, so 3 April is a new day with a gap of one day, both locally and
  // in UTC: it earns the daily event but not the consecutive-day one.
  now = Local(2024, 4, 3, 12, 0);
  ClearEvents();
  profile->GameWon();
  EXPECT_EQ(Count("cDailyWin"), 1);
  EXPECT_EQ(Count("cGameWonTodayAndYest"), 0);
  EXPECT_EQ(Count("cGameWonTodayAndYestUTC"), 0);
}

TEST_F(ProfileTest, RelaunchKeepsTheRecordButStartsBestStreakAndGameTimeOver) {
  At(10);
  for (int i = 0; i < 3; ++i) profile->GameWon();
  profile->Data.SetCurrentGameTime(42);
  ASSERT_EQ(profile->Data.cLTBestWinStreak(), 3);
  // No direct SaveData call is made in this test; losing focus is the last step before the
  // relaunch, after which the counts of 3 must still be there.
  profile->HandleOnApplicationFocusFalse();

  Relaunch();
  EXPECT_EQ(profile->Data.cLTGamesWon, 3);
  EXPECT_EQ(profile->Data.cWinStreak, 3);
  EXPECT_EQ(profile->Data.cLTBestWinStreak(), 0) << "not read back from the record";
  EXPECT_EQ(profile->Data.cGameTime(), -1);
  // The stored streak goes from 3 to 4 and the best streak, restarted at 0, is raised to that 4
  // and not to 1.
  profile->GameWon();
  EXPECT_EQ(profile->Data.cLTBestWinStreak(), 4) << "raised to the running streak";
}

TEST_F(ProfileTest, SessionStartResetsSessionCountsAndPublishesWhetherThePlayerWon) {
  profile->HandleStartOfSession();
  profile->NewGameStarted();
  profile->GameWon();
  profile->HandleStartOfSession();
  EXPECT_EQ(profile->Data.cSeshGamesWon, 0);
  EXPECT_EQ(profile->Data.cSeshGamesStarted, 0);
  const auto properties = doubles.log->Of("analytics", "SetUserProperty");
  std::vector<std::string> values;
  for (const auto& p : properties) values.push_back(p.name + "=" + p.value);
  // The values are published by the first session start, by the win and by the second session
  // start. The last one is still 1 although the session's own wins are back at 0, so the property
  // does not follow the session count.
  EXPECT_EQ(values, (Names{"HAS_WON_GAME=0", "HAS_WON_GAME=1", "HAS_WON_GAME=1"}));
}

}  // namespace
