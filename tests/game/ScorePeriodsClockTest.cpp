// The score periods read the program's clock: its moment, seen in the local time zone, is what
// a period check compares, and moving the clock across a local midnight starts a new day.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/Clock.h"
#include "engine/scene/Time.h"
#include "game/ScorePeriods.h"
#include "support/TimeZone.h"

namespace {

constexpr int64_t k2027Jan5At2230Utc = 1'799'188'200'000;

class ScorePeriodsClock : public ::testing::Test {
 protected:
  ScorePeriodsClock() : zone("XST-2") { Clear(); }
  ~ScorePeriodsClock() override { Clear(); }
  static void Clear() {
    Engine::Clock::Reset();
    Engine::Time::Reset();
    ScorePeriods::SetClock({});
  }
  TestSupport::TimeZone zone;  // UTC+2
};

TEST_F(ScorePeriodsClock, NowIsTheProgramClockInTheLocalZone) {
  Engine::Clock::SetOverride([] { return k2027Jan5At2230Utc + 250; });
  LocalDateTime expected = LocalDateTime::Make(2027, 1, 6, 0, 30, 0, 120);
  expected.ticks = 2'500'000;
  EXPECT_EQ(ScorePeriods::Now(), expected);
  EXPECT_EQ(ScorePeriods::Now().ToIso(), "2027-01-06T00:30:00.25+02:00");
  // A test's own local moment still comes first.
  ScorePeriods::SetClock([] { return LocalDateTime::Make(2030, 7, 1); });
  EXPECT_EQ(ScorePeriods::Now().year, 2030);
}

TEST_F(ScorePeriodsClock, TheRunClockCarriesAPeriodCheckAcrossMidnight) {
  // 23:00 locally on Friday 8 January 2027, the last day of a week, the clock moving with the frames.
  Engine::Clock::StartRunClock(k2027Jan5At2230Utc + 3 * 86'400'000LL - 5'400'000);
  const LocalDateTime before = ScorePeriods::Now();
  ASSERT_EQ(before.ToIso(), "2027-01-08T23:00:00+02:00");
  Engine::Time::Advance(1800.0f);
  ScorePeriods::Rollover r = ScorePeriods::Compare(before, ScorePeriods::Now());
  EXPECT_FALSE(r.newDay || r.newWeek || r.newMonth || r.clockWentBack);
  Engine::Time::Advance(1800.0f);
  const LocalDateTime after = ScorePeriods::Now();
  EXPECT_EQ(after.ToIso(), "2027-01-09T00:00:00+02:00");
  r = ScorePeriods::Compare(before, after);
  EXPECT_TRUE(r.newDay && r.newWeek) << "Saturday starts a new week";
  EXPECT_FALSE(r.newMonth || r.clockWentBack);
}

}  // namespace
