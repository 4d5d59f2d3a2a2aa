// The start and the first game over of every game: counters, days with a finished game, and
// the events with their once-only milestones, time windows and first-of-version variants.
#include <array>
#include <optional>
#include <string>

#include "game/SaturatingCount.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "services/Analytics/AnalyticsService.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace {
using ZUB::Helpers::ZUBAdHelper;
using ZUB::Helpers::ZUBAnalytics;
using ZUB::Helpers::ZUBUtilities;

// One "Within..." variant of a milestone event; `name` becomes the end of the event name.
struct Window {
  const char* name;
  int64_t limitMs;  // inclusive, milliseconds since install
};
// The limits end in 999 so that time counts in whole seconds: 60'999 ms is still second 60, and
// 61'000 ms is outside "1Minute". Keep the order from short to long, because the kFrom...
// constants are positions in this list.
constexpr std::array<Window, 6> kWindows{{{"1Minute", 60'999},
                                          {"5Minute", 300'999},
                                          {"10Minute", 600'999},
                                          {"1Hour", 3'600'999},
                                          {"24Hour", 86'400'999},
                                          {"168Hour", 604'800'999}}};
// kWindows from this index on: every milestone's windows are a tail of the list.
constexpr std::size_t kFrom1Minute = 0, kFrom1Hour = 3, kFrom24Hour = 4, kFrom168Hour = 5, kNoWindow = 6;

// `firstWindow` is the shortest window the milestone reports; the longer ones follow from it.
// kNoWindow equals the size of kWindows, so the loop in SendMilestone then does not run.
struct Milestone {
  int count;
  std::size_t firstWindow;
};
constexpr std::array<Milestone, 13> kStartedMilestones{{{1, kFrom1Minute}, {5, kFrom1Hour}, {10, kFrom1Hour},
                                                        {25, kNoWindow}, {50, kNoWindow}, {100, kNoWindow},
                                                        {500, kNoWindow}, {1000, kNoWindow}, {2000, kNoWindow},
                                                        {5000, kNoWindow}, {10000, kNoWindow}, {20000, kNoWindow},
                                                        {50000, kNoWindow}}};
constexpr std::array<Milestone, 14> kWonMilestones{{{1, kFrom1Minute}, {3, kFrom1Hour}, {5, kFrom1Hour},
                                                    {10, kFrom1Hour}, {25, kNoWindow}, {50, kFrom24Hour},
                                                    {100, kFrom168Hour}, {500, kFrom168Hour}, {1000, kNoWindow},
                                                    {2000, kNoWindow}, {5000, kNoWindow}, {10000, kNoWindow},
                                                    {20000, kNoWindow}, {50000, kNoWindow}}};

// The milestone reached by `count`, once ever, with each of its windows that `elapsedMs` is
// within. Before the install (a clock set back) is within no window.
template <std::size_t N>
void SendMilestone(const std::string& base, int count, const std::array<Milestone, N>& milestones, int64_t elapsedMs) {
  // Matches by equality, which works because the lifetime counters grow by one per game; a count
  // raised in larger steps would jump over milestones. For cGameWon at count 5, two hours after
  // install (7'200'000 ms), it sends "cGameWon5", misses "1Hour", and sends
  // "cGameWon5Within24Hour" and "cGameWon5Within168Hour".
  for (const Milestone& m : milestones) {
    if (m.count != count) continue;
    const std::string name = base + std::to_string(count);
    ZUBAnalytics::Shared().SendEventOnce(name);
    for (std::size_t w = m.firstWindow; w < kWindows.size(); ++w)
      if (elapsedMs >= 0 && elapsedMs <= kWindows[w].limitMs)
        ZUBAnalytics::Shared().SendEventOnce(name + "Within" + kWindows[w].name);
    return;
  }
}

// "24to48" on the second day after install, "168to192" on the eighth.
void SendDayWindow(const std::string& base, int64_t elapsedMs) {
  // Each range starts one millisecond after the matching window limit, 86'400'999 or 604'800'999,
  // so a game is never in both "24Hour" and "24to48". These are plain SendEvent calls, repeated
  // for each game in the range.
  if (elapsedMs >= 86'401'000 && elapsedMs <= 172'800'999) ZUBAnalytics::Shared().SendEvent(base + "24to48");
  else if (elapsedMs >= 604'801'000 && elapsedMs <= 691'200'999) ZUBAnalytics::Shared().SendEvent(base + "168to192");
}

// The hour is measured in active seconds of the current version, not in time since the update. A
// count of 0, which CountInVersion leaves after a version change, matches neither branch and sends
// nothing.
void SendFirstOfVersion(const std::string& base, int countInVersion) {
  const bool withinHour = ZUBAnalytics::Shared().cCurrentVersionActiveSeconds() < 3600;
  if (countInVersion == 1) {
    ZUBAnalytics::Shared().SendEventOncePerVC(base + "1");
    if (withinHour) ZUBAnalytics::Shared().SendEventOncePerVC(base + "1Within1Hour");
  } else if (countInVersion == 5 && withinHour) {
    ZUBAnalytics::Shared().SendEventOncePerVC(base + "5Within1Hour");
  }
}

// Counts a game in the running version, or starts the count over (at 0, without this game)
// when the version changed.
void CountInVersion(std::optional<std::string>& latestVersion, int32_t& latestBuild, int32_t& inVersion,
                    int32_t& inBuild) {
  // A record without a version is treated like a changed one and starts over. The additions
  // saturate, so a full counter stays at its limit instead of overflowing.
  const std::string running = ZUBUtilities::GetAppVersion();
  if (latestVersion && *latestVersion == running) {
    inVersion = SaturatingAdd(inVersion, 1);
    inBuild = SaturatingAdd(inBuild, 1);
    return;
  }
  inVersion = 0;
  inBuild = 0;
  latestVersion = running;
  latestBuild = ZUBUtilities::GetAppBuildOrVC();
}

// Negative when the clock now stands before the install; the range checks in SendMilestone and
// SendDayWindow then all fail.
int64_t ElapsedSinceInstall(int64_t now) { return now - ZUBAnalytics::Shared().Data.installTimestamp; }

// One calendar (local or UTC): a new day counts and sends its events.
void CountWinDay(bool local, int64_t previous, int64_t now, int32_t& days, const std::string& dailyEvent,
                 const std::string& yesterdayEvent) {
  // Days are compared as calendar dates, not as spans of 24 hours: 23:59 and 00:01 are two days,
  // 00:01 and 23:59 of one date are one. After a game on Monday, one on Wednesday sends the daily
  // event but not the yesterday event.
  const auto dateOf = local ? &ZUBUtilities::LocalDateString : &ZUBUtilities::UtcDateString;
  if (dateOf(now) == dateOf(previous)) return;
  days = SaturatingAdd(days, 1);
  ZUBAnalytics::Shared().SendEvent(dailyEvent);
  if (ZUBUtilities::IsDayBefore(previous, now, local)) ZUBAnalytics::Shared().SendEvent(yesterdayEvent);
}
}  // namespace

// The counters are raised before the first event, because analytics events carry them through
// GameParams and the milestone checks below read the new totals.
void ZUBUniques::NewGameStarted() {
  ZUB_LOGC("NewGameStarted()");
  Data.cLastGameWon = Data.cWinFlag == 1 ? 1 : 0;
  Data.cLTGamesStarted = SaturatingAdd(Data.cLTGamesStarted, 1);
  Data.cSeshGamesStarted = SaturatingAdd(Data.cSeshGamesStarted, 1);
  CountInVersion(Data.latestStartVersion, Data.latestStartBuildOrVC, Data.cGamesStartedCurrentVersion,
                 Data.cGamesStartedCurrentBuildOrVC);
  ZUBAnalytics::Shared().SendEvent("cGameStarted");
  const int64_t elapsed = ElapsedSinceInstall(ZUBUtilities::NOW_MILLI());
  SendDayWindow("cGameStarted", elapsed);
  SendMilestone("cGameStarted", Data.cLTGamesStarted, kStartedMilestones, elapsed);
  SendFirstOfVersion("cFOVGameStarted", Data.cGamesStartedCurrentVersion);
  ZUBAdHelper::Shared().RestartBanners(false);
}

// Updates the counters first, then the days, then sends "cGameWon" with its variants, so that
// event already carries this game and its day. One `now` serves the day comparison, the stored
// timestamp and the time since install, so they cannot disagree around midnight or at a window's
// edge.
void ZUBUniques::GameWon() {
  ZUB_LOGC("GameWon()");
  Data.cLTGamesWon = SaturatingAdd(Data.cLTGamesWon, 1);
  Data.cSeshGamesWon = SaturatingAdd(Data.cSeshGamesWon, 1);
  Data.IncrementWinStreak();
  CountInVersion(Data.latestWinVersion, Data.latestWinBuildOrVC, Data.cGamesWonCurrentVersion,
                 Data.cGamesWonCurrentBuildOrVC);
  Data.cLastGameTime = Data.cGameTime();
  Services::Analytics().SetUserProperty("HAS_WON_GAME", "1");

  const int64_t now = ZUBUtilities::NOW_MILLI();
  // Zero means that no game was finished before, not a date in 1970. The first game therefore
  // counts as a day in both calendars with no comparison, and no yesterday event is possible.
  if (Data.latestWinTimestamp != 0) {
    CountWinDay(true, Data.latestWinTimestamp, now, Data.cDaysActiveWins, "cDailyWin", "cGameWonTodayAndYest");
    CountWinDay(false, Data.latestWinTimestamp, now, Data.cDaysActiveWinsUTC, "cDailyWinUTC",
                "cGameWonTodayAndYestUTC");
  } else {
    Data.cDaysActiveWins = SaturatingAdd(Data.cDaysActiveWins, 1);
    Data.cDaysActiveWinsUTC = SaturatingAdd(Data.cDaysActiveWinsUTC, 1);
    ZUBAnalytics::Shared().SendEvent("cDailyWin");
    ZUBAnalytics::Shared().SendEvent("cDailyWinUTC");
  }
  // Must stay below both CountWinDay calls, which need the previous game's time; set earlier, the
  // two dates would always be equal and no new day would count.
  Data.latestWinTimestamp = now;

  ZUBAnalytics::Shared().SendEvent("cGameWon");
  const int64_t elapsed = ElapsedSinceInstall(now);
  SendDayWindow("cGameWon", elapsed);
  SendMilestone("cGameWon", Data.cLTGamesWon, kWonMilestones, elapsed);
  SendFirstOfVersion("cFOVGameWon", Data.cGamesWonCurrentVersion);
}
