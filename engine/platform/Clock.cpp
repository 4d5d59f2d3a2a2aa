/*
 * Answers what time it is in Unix milliseconds and converts between such moments and calendar
 * fields. A reading tries the override, then the run clock, then the system clock, all held in
 * static state that Reset clears. Local and Utc share one conversion that differs only in the C
 * library call, while ISO text is parsed strictly from left to right and turned into milliseconds
 * by calendar arithmetic, without the system's time zone.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/Math.h"
#include "engine/TextScan.h"
#include "engine/scene/Time.h"

namespace Engine {
namespace {

using Engine::TextScan::Digits;
using Engine::TextScan::Expect;
using Engine::TextScan::Fraction;
using Engine::TextScan::Zone;

int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<CalendarParts> Parts(int64_t ms, bool local) {
  // Rounding down keeps the millisecond field in 0..999 before 1970 too: -1 ms becomes second -1
  // and millisecond 999.
  const int64_t wholeSeconds = Mathf::FloorDiv(ms, 1000);
  const auto seconds = static_cast<std::time_t>(wholeSeconds);
  // Where time_t is narrower than 64 bits, the round trip shows that the value did not fit.
  if (static_cast<int64_t>(seconds) != wholeSeconds) return std::nullopt;
  std::tm tm{};
  if ((local ? localtime_r(&seconds, &tm) : gmtime_r(&seconds, &tm)) == nullptr) return std::nullopt;
  CalendarParts p;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  p.hour = tm.tm_hour;
  p.minute = tm.tm_min;
  p.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  p.millisecond = static_cast<int>(ms - wholeSeconds * 1000);
  p.offsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
  return p;
}

}  // namespace

int64_t Clock::NowMillis() {
  if (_override) return _override();
  if (_runStartMs) {
    // Rounding is applied to the whole elapsed time at each reading, so frame fractions do not add
    // up to a drift: 0.0166 s reads as 17 ms.
    const double elapsed = Time::unscaledTime() - _runStartFrameSeconds;
    return *_runStartMs + static_cast<int64_t>(std::llround(elapsed * 1000.0));
  }
  return SystemMillis() + _skippedMs;
}

void Clock::SetOverride(std::function<int64_t()> now) { _override = std::move(now); }

void Clock::StartRunClock(int64_t startMs) {
  _runStartMs = startMs;
  _runStartFrameSeconds = Time::unscaledTime();
}

void Clock::SkipSystemClock(int64_t ms) {
  // Skips made while the run clock is on are dropped, not kept for later.
  if (!_runStartMs) _skippedMs += ms;
}

void Clock::Reset() {
  _override = nullptr;
  _runStartMs.reset();
  _runStartFrameSeconds = 0;
  _skippedMs = 0;
}

std::optional<CalendarParts> Clock::Local(int64_t ms) { return Parts(ms, true); }
std::optional<CalendarParts> Clock::Utc(int64_t ms) { return Parts(ms, false); }

std::optional<int64_t> Clock::ParseIsoMoment(const std::string& s) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0, offset = 0;
  if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) || !Expect(s, pos, '-') ||
      !Digits(s, pos, 2, day) || !Expect(s, pos, 'T') || !Digits(s, pos, 2, hour) || !Expect(s, pos, ':') ||
      !Digits(s, pos, 2, minute))
    return std::nullopt;
  if (Expect(s, pos, ':')) {
    if (!Digits(s, pos, 2, second)) return std::nullopt;
    if (Expect(s, pos, '.') && !Fraction(s, pos, 3, ms)) return std::nullopt;
  }
  // Requiring pos at the end refuses trailing text. Hour 24 and second 60 are refused as well.
  if (!Zone(s, pos, offset) || pos != s.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Catches days that the month lacks, such as 2023-02-29, and month 0 or 13.
  if (!date.ok()) return std::nullopt;
  const int64_t days = sys_days{date}.time_since_epoch().count();
  // The offset is local minus UTC, so it is subtracted: 1970-01-01T02:00+02:00 gives 7200 - 120 *
  // 60 = 0.
  const int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second - offset * 60;
  return seconds * 1000 + ms;
}

}  // namespace Engine
