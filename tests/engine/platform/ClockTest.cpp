// The program's one clock: where a reading comes from, the run clock that moves with the
// frames, local and UTC calendar parts, and the moments --clock accepts.
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scene/Time.h"
#include "support/TimeZone.h"

namespace {

using Engine::Clock;

constexpr int64_t k2027Jan5At10 = 1'799'143'200'000;  // 2027-01-05T10:00:00Z

// Reads std::chrono directly instead of going through Clock, so the tests can bracket a Clock
// reading between two independent ones.
int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ClockTest : public ::testing::Test {
 protected:
  // The clock's sources and the frame time are static, so they are cleared before and after each
  // test. A run clock, override or skip left behind would otherwise leak into the next test.
  ClockTest() { Clear(); }
  ~ClockTest() override { Clear(); }
  static void Clear() {
    Clock::Reset();
    Engine::Time::Reset();
  }
};

TEST_F(ClockTest, ReadsTheSystemClockUntilToldOtherwise) {
  // Time moves on between calls, so equality would be flaky. The reading has to fall between one
  // system reading taken before it and one taken after.
  const int64_t before = SystemNow();
  const int64_t now = Clock::NowMillis();
  EXPECT_GE(now, before);
  EXPECT_LE(now, SystemNow());
}

TEST_F(ClockTest, RunClockMovesWithTheFramesRealTimeOnly) {
  Engine::Time::Advance(5.0f);  // frames before the start do not count
  Clock::StartRunClock(k2027Jan5At10);
  EXPECT_EQ(Clock::NowMillis(), k2027Jan5At10);
  Engine::Time::SetTimeScale(0);  // a paused game still lets real time pass
  // Sixty float steps of 1/60 s do not add up to exactly one second, hence the tolerance of 1 ms
  // around 1000 ms.
  for (int i = 0; i < 60; ++i) Engine::Time::Advance(1.0f / 60);
  EXPECT_NEAR(static_cast<double>(Clock::NowMillis() - k2027Jan5At10), 1000.0, 1.0);
  // A single two-hour frame adds to the second already counted: 1 s + 7200 s = 7201 s, or
  // 7'201'000 ms.
  Engine::Time::Advance(7200.0f);
  EXPECT_NEAR(static_cast<double>(Clock::NowMillis() - k2027Jan5At10), 7'201'000.0, 1.0);
  // Skipping is for the system clock only: the frame time already carried the span.
  Clock::SkipSystemClock(60'000);
  // Had the skip reached the run clock, this would read 7'261'000.
  EXPECT_NEAR(static_cast<double>(Clock::NowMillis() - k2027Jan5At10), 7'201'000.0, 1.0);
}

TEST_F(ClockTest, OverrideWinsAndSkipShiftsTheSystemClock) {
  Clock::StartRunClock(k2027Jan5At10);
  Clock::SetOverride([] { return int64_t{42}; });
  EXPECT_EQ(Clock::NowMillis(), 42);
  // An empty function removes the override. The run clock was kept underneath it, and no frame has
  // passed since it started, so the reading is exactly the start moment again.
  Clock::SetOverride({});
  EXPECT_EQ(Clock::NowMillis(), k2027Jan5At10) << "ending the override goes back to the run clock";

  Clock::Reset();
  const int64_t resetAt = SystemNow();
  const int64_t afterReset = Clock::NowMillis();
  EXPECT_TRUE(afterReset >= resetAt && afterReset <= SystemNow()) << "a reset ends the run clock";
  constexpr int64_t kDay = 86'400'000;
  Clock::SkipSystemClock(kDay);
  const int64_t before = SystemNow();
  const int64_t now = Clock::NowMillis();
  // Both ends of the bracket move by the skipped day, so the reading must be shifted by that day
  // and by nothing else.
  EXPECT_GE(now, before + kDay);
  EXPECT_LE(now, SystemNow() + kDay);
  Clock::Reset();
  // A skip that survived the reset would read a full day ahead. Half a day separates that clearly
  // from the time that passes between the two calls.
  EXPECT_LT(Clock::NowMillis(), SystemNow() + kDay / 2);
}

TEST_F(ClockTest, CalendarPartsInTheLocalZoneAndInUtc) {
  // POSIX zone strings count the offset west of Greenwich, so the minus sign here means two hours
  // ahead of UTC.
  TestSupport::TimeZone zone("XST-2");  // UTC+2, no daylight saving
  // 2027-01-05T23:30:00.250Z: already the 6th locally.
  const int64_t ms = k2027Jan5At10 + (13 * 3600 + 30 * 60) * 1000LL + 250;
  // The same instant is split twice: 10:00 plus 13 h 30 min is 23:30 on the 5th in UTC, and two
  // hours more make 01:30 on the 6th locally, with an offset of 120 minutes.
  const auto utc = Clock::Utc(ms);
  const auto local = Clock::Local(ms);
  ASSERT_TRUE(utc && local);
  EXPECT_EQ((std::array{utc->year, utc->month, utc->day, utc->hour, utc->minute, utc->millisecond, utc->offsetMinutes}),
            (std::array{2027, 1, 5, 23, 30, 250, 0}));
  EXPECT_EQ((std::array{local->day, local->hour, local->offsetMinutes}), (std::array{6, 1, 120}));
  // Before 1970 the millisecond still counts forward within its second.
  const auto early = Clock::Utc(-1);
  ASSERT_TRUE(early);
  EXPECT_EQ((std::array{early->year, early->month, early->day, early->second, early->millisecond}),
            (std::array{1969, 12, 31, 59, 999}));
}

TEST(ClockParseTest, AcceptsMomentsWithTheirZone) {
  struct Case {
    const char* text;
    int64_t ms;
  };
  // An offset is subtracted to reach UTC: 11:00 at +01:00 and 04:30 at -05:30 are both 10:00Z. The
  // digits after the point are a fraction, so ".5" is 500 ms and not 5.
  for (const Case& c : {Case{"2027-01-05T10:00:00Z", k2027Jan5At10}, Case{"2027-01-05T10:00Z", k2027Jan5At10},
                        Case{"2027-01-05T11:00:00+01:00", k2027Jan5At10}, Case{"2027-01-05T04:30-05:30", k2027Jan5At10},
                        Case{"2027-01-05T10:00:00.5Z", k2027Jan5At10 + 500},
                        Case{"2027-01-05T10:00:00.123Z", k2027Jan5At10 + 123}, Case{"1970-01-01T00:00:00Z", 0},
                        Case{"1969-12-31T23:59:59.999Z", -1}, Case{"2028-02-29T00:00:00Z", 1'835'395'200'000}}) {
    const auto parsed = Clock::ParseIsoMoment(c.text);
    // Stops at the first refused text, because the next line dereferences the result.
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.ms) << c.text;
  }
}

TEST(ClockParseTest, RefusesEverythingElse) {
  // Among the refusals are a missing zone, one-digit fields, an offset without its colon or beyond
  // the accepted range, a fourth fraction digit, trailing space, and dates that do not exist, such
  // as 29 February in 2027, which is not a leap year.
  for (const char* text : {"", "2027-01-05", "2027-01-05T10:00:00", "2027-01-05 10:00:00Z", "2027-1-05T10:00Z",
                           "2027-01-05T10Z", "2027-01-05T10:00:00.Z", "2027-01-05T10:00:00.1234Z",
                           "2027-01-05T10:00:00z", "2027-01-05T10:00:00+0100", "2027-01-05T10:00:00+01",
                           "2027-01-05T10:00:00+15:00", "2027-01-05T10:00:00Z ", "2027-02-29T10:00Z",
                           "2027-13-01T10:00Z", "2027-00-01T10:00Z", "2027-01-00T10:00Z", "2027-01-05T24:00Z",
                           "2027-01-05T10:60Z", "2027-01-05T10:00:60Z", "2027-01-05T10:00:00.5", "now",
                           "1799143200000"})
    EXPECT_FALSE(Clock::ParseIsoMoment(text)) << text;
}

}  // namespace
