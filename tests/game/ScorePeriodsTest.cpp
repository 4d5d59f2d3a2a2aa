/*
 * Checks the calendar rules for score periods and the counter that animates a score between two
 * values. The period tests pass fixed local moments through day counts, rollover flags, the
 * far-ahead limit and ISO text. Rollovers compare instants to see whether time went back, but
 * local dates to see whether a day, week or month began. The counter is started with Begin, then
 * read with Current and moved with Advance until a step reports finished.
 */
#include <gtest/gtest.h>

#include "game/ScoreCountUp.h"
#include "game/ScorePeriods.h"

namespace {

// The offset is in minutes east of UTC; the default of noon keeps date-only rows clear of
// midnight.
LocalDateTime At(int y, int mo, int d, int h = 12, int mi = 0, int offset = 0) {
  return LocalDateTime::Make(y, mo, d, h, mi, 0, offset);
}

TEST(ScorePeriods, DayCountStartsOnSaturdayFirstJanuary2022) {
  struct Case {
    LocalDateTime date;
    int dayCount;
  };
  // From 2022 on, a count divisible by 7 is a Saturday: 30 March 2024 is 730 + 31 + 29 + 30 - 1 =
  // 819 = 117 x 7. Earlier years add nothing, which leaves 1 March 2021 at 31 + 28 = 59.
  const Case cases[] = {
      {At(2022, 1, 1), 0},      {At(2022, 1, 7), 6},      {At(2022, 1, 8), 7},
      {At(2023, 12, 31), 729},  {At(2024, 1, 1), 730},    {At(2024, 3, 30), 819},
      {At(2024, 12, 31), 1095}, {At(2025, 1, 1), 1096},   {At(2021, 3, 1), 59},  // before 2022: day of year only
  };
  for (const Case& c : cases) EXPECT_EQ(ScorePeriods::GetDayCount(c.date), c.dayCount) << c.date.ToIso();
  EXPECT_EQ(ScorePeriods::YearLength(2024), 366);
  EXPECT_EQ(ScorePeriods::YearLength(2023), 365);
  EXPECT_EQ(ScorePeriods::YearLength(2100), 366);  // every fourth year, as the day count does
}

TEST(ScorePeriods, RolloverTable) {
  struct Case {
    const char* what;
    LocalDateTime previous, now;
    bool back, day, week, month;
  };
  // Weeks follow the day count in blocks of seven: 31 March and 1 April 2024 are 820 and 821, both
  // in block 117. The rows a year apart catch a check that ignores the year, as 1 June 2023 and 31
  // May 2024 are both day 152. Once the clock went back, the other flags stay false even if the
  // date changed.
  const Case cases[] = {
      {"end of March into April, same Saturday block", At(2024, 3, 31, 23, 59), At(2024, 4, 1, 0, 1), false, true,
       false, true},
      {"new year inside the block that began 30 Dec 2023", At(2023, 12, 31, 22), At(2024, 1, 1, 9), false, true,
       false, true},
      {"Friday to Saturday starts a week", At(2024, 3, 29, 23, 59), At(2024, 3, 30, 0, 1), false, true, true, false},
      {"same day, later", At(2024, 5, 5, 8), At(2024, 5, 5, 20), false, false, false, false},
      {"same day of year, next year", At(2023, 6, 1), At(2024, 5, 31), false, true, true, true},
      {"same month number, next year", At(2023, 6, 10), At(2024, 6, 10), false, true, true, true},
      {"clock went back a minute", At(2024, 5, 5, 8, 1), At(2024, 5, 5, 8, 0), true, false, false, false},
      {"clock went back a day", At(2024, 5, 6), At(2024, 5, 5), true, false, false, false},
      // Same instant seen from two zones: not earlier, and the local date is what counts.
      {"travel west across midnight", At(2024, 5, 6, 0, 30, 120), At(2024, 5, 5, 23, 45, 0), false, true, false,
       false},
  };
  for (const Case& c : cases) {
    const ScorePeriods::Rollover r = ScorePeriods::Compare(c.previous, c.now);
    EXPECT_EQ(r.clockWentBack, c.back) << c.what;
    EXPECT_EQ(r.newDay, c.day) << c.what;
    EXPECT_EQ(r.newWeek, c.week) << c.what;
    EXPECT_EQ(r.newMonth, c.month) << c.what;
  }
}

TEST(ScorePeriods, FarAheadMeansMoreThanTwoDaysLater) {
  struct Case {
    const char* what;
    LocalDateTime moment;
    bool farAhead;
  };
  // The limit itself is not far ahead, a minute past it is. Offsets are taken off first, so the
  // last row is 46 hours ahead, not the 49 its wall clock suggests.
  const LocalDateTime now = At(2024, 5, 8, 12);
  const Case cases[] = {
      {"earlier", At(2024, 5, 1), false},
      {"a day later", At(2024, 5, 9, 12), false},
      {"exactly two days later", At(2024, 5, 10, 12), false},
      {"two days and a minute later", At(2024, 5, 10, 12, 1), true},
      {"years later", At(2031, 1, 1), true},
      // As instants: 13:00 at UTC+3 is 10:00 UTC, less than two days after now.
      {"two days ahead on the wall clock of a zone east", At(2024, 5, 10, 13, 0, 180), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ScorePeriods::FarAhead(c.moment, now), c.farAhead) << c.what;
}

TEST(ScorePeriods, IsoTextRoundTripsAndRejectsNonsense) {
  LocalDateTime d = At(2024, 2, 29, 23, 59, 150);
  d.second = 7;
  // A tick is 100 ns, so this is 0.123 s; ToIso drops the trailing zeros.
  d.ticks = 1230000;
  EXPECT_EQ(d.ToIso(), "2024-02-29T23:59:07.123+02:30");
  EXPECT_EQ(LocalDateTime::FromIso(d.ToIso()), d);
  EXPECT_EQ(At(2024, 1, 2, 3, 4, -300).ToIso(), "2024-01-02T03:04:00-05:00");

  const std::optional<LocalDateTime> utc = LocalDateTime::FromIso("2024-01-02T03:04:05Z");
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->offsetMinutes, 0);
  EXPECT_TRUE(utc->offsetKnown);
  // Text without an offset still parses; offsetKnown tells it from a real UTC moment.
  const std::optional<LocalDateTime> bare = LocalDateTime::FromIso("2024-01-02T03:04:05.5");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->offsetKnown);
  EXPECT_EQ(bare->ticks, 5000000);

  for (const char* bad : {"", "garbage", "2023-02-29T00:00:00+00:00", "2024-13-01T00:00:00Z", "2024-01-01",
                          "2024-01-01T24:00:00Z", "2024-01-01T00:00:00.12345678Z", "2024-01-01T00:00:00+1:00",
                          "2024-01-01T00:00:00Zjunk", "\"2024-01-01T00:00:00Z\"", "2024-01-01T00:00:00."})
    EXPECT_FALSE(LocalDateTime::FromIso(bad)) << bad;
}

TEST(ScorePeriods, SystemClockGivesALocalMomentAndCanBeReplaced) {
  const LocalDateTime now = ScorePeriods::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(LocalDateTime::FromIso(now.ToIso()));
  ScorePeriods::SetClock([] { return At(2030, 7, 1); });
  EXPECT_EQ(ScorePeriods::Now(), At(2030, 7, 1));
  // An empty function brings the system clock back; the replacement would otherwise stay in force
  // for later tests in the same process.
  ScorePeriods::SetClock({});
  EXPECT_GE(ScorePeriods::Now().year, 2024);
  EXPECT_EQ(LocalDateTime::FromUnixMillis(0).Midnight().hour, 0);
}

TEST(ScoreCountUp, CountsUpWithRoundingAndPulsesOnChange) {
  ScoreCountUp c;
  c.changeScoreDuration = 1.0f;
  c.changeScoreCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  c.Begin(10, 14);
  std::vector<int> shown;
  std::vector<bool> pulses;
  // Current is read before Advance, so both the start value and the finished step are recorded.
  // Steps of 0.125 are exact in binary, so 10 + 4t lands exactly on the halves.
  while (true) {
    const ScoreCountUp::Step s = c.Current();
    shown.push_back(s.shown);
    pulses.push_back(s.pulse);
    if (s.finished) break;
    c.Advance(0.125f);
    ASSERT_LT(shown.size(), 100u);
  }
  // 10 + 4t with halves to even: 10.5 -> 10, 11.5 -> 12, 12.5 -> 12, 13.5 -> 14.
  EXPECT_EQ(shown, (std::vector<int>{10, 10, 11, 12, 12, 12, 13, 14, 14}));
  EXPECT_FALSE(pulses[0]);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_EQ(pulses[i], shown[i] != shown[i - 1]) << i;
  }
  EXPECT_FALSE(c.Running());
  EXPECT_EQ(ScoreCountUp::Text(42), ".42.");
}

TEST(ScoreCountUp, CurveIsClampedAndZeroDurationEndsAtOnce) {
  ScoreCountUp c;
  c.changeScoreCurve = Engine::AnimationCurve::Constant(3.0f);  // overshoot must not show past the target
  c.changeScoreDuration = 0;
  c.Begin(0, 100);
  // The curve value 3 is held to 1, so the target shows at once; the later step has no pulse
  // because 100 was already showing.
  EXPECT_EQ(c.Current().shown, 100);
  c.Advance(0.016f);
  const ScoreCountUp::Step last = c.Current();
  EXPECT_TRUE(last.finished);
  EXPECT_EQ(last.shown, 100);
  EXPECT_FALSE(last.pulse);

  c.changeScoreCurve = Engine::AnimationCurve::Constant(-1.0f);
  c.changeScoreDuration = 1;
  c.Begin(50, 0);  // counting down after a reset
  EXPECT_EQ(c.Current().shown, 50);
  // The curve value -1 is held to 0 and keeps 50 on screen, yet the finished step shows the target
  // whatever the curve says, and that jump pulses.
  c.Advance(1.0f);
  const ScoreCountUp::Step end = c.Current();
  EXPECT_TRUE(end.finished);
  EXPECT_TRUE(end.pulse);
  EXPECT_EQ(end.shown, 0);
}

}  // namespace
