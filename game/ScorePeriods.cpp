/*
 * Holds the calendar arithmetic that decides when a daily, weekly or monthly best starts over.
 * Moments come from the clock through FromUnixMillis or from stored text through FromIso, and
 * ToIso writes the text that FromIso reads. Compare and FarAhead measure elapsed time in ticks,
 * while the day, week and month tests use the local calendar date. The one shared state is the
 * replaceable clock that Now consults.
 */
#include "game/ScorePeriods.h"

#include <chrono>
#include <cstdio>

#include "engine/TextScan.h"
#include "engine/platform/Clock.h"

namespace {

using Engine::TextScan::Digits;
using Engine::TextScan::Expect;
using Engine::TextScan::Fraction;
using Engine::TextScan::Zone;

// A tick is 100 nanoseconds, so seven decimal digits of a second fit exactly.
constexpr int64_t TICKS_PER_SECOND = 10'000'000;
constexpr int64_t SECONDS_PER_DAY = 86'400;

std::chrono::sys_days Days(int year, int month, int day) {
  return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                               std::chrono::day{static_cast<unsigned>(day)}};
}

bool ValidDate(int year, int month, int day) {
  // The ranges are checked before the casts, since chrono's day and month are only sure to hold
  // values up to 255. ok() then rejects days the month lacks, such as 29 February 2023.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

}  // namespace

LocalDateTime LocalDateTime::Make(int year, int month, int day, int hour, int minute, int second,
                                  int offsetMinutes) {
  LocalDateTime d;
  d.year = year;
  d.month = month;
  d.day = day;
  d.hour = hour;
  d.minute = minute;
  d.second = second;
  d.offsetMinutes = offsetMinutes;
  return d;
}

LocalDateTime LocalDateTime::FromUnixMillis(int64_t millis) {
  const auto local = Engine::Clock::Local(millis);
  // A time the clock cannot convert becomes 1 January 1970 instead of an error.
  if (!local) return Make(1970, 1, 1);
  LocalDateTime d = Make(local->year, local->month, local->day, local->hour, local->minute, local->second,
                         local->offsetMinutes);
  // Milliseconds to ticks: 250 becomes 2,500,000.
  d.ticks = local->millisecond * 10'000;
  return d;
}

int LocalDateTime::DayOfYear() const {
  // Counted from 1, so 1 March is day 60 in 2023 and day 61 in 2024.
  return static_cast<int>((Days(year, month, day) - Days(year, 1, 1)).count()) + 1;
}

LocalDateTime LocalDateTime::Midnight() const {
  LocalDateTime d = *this;
  d.hour = d.minute = d.second = d.ticks = 0;
  return d;
}

int64_t LocalDateTime::WallTicks() const {
  const int64_t days = Days(year, month, day).time_since_epoch().count();
  const int64_t seconds = days * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;
  return seconds * TICKS_PER_SECOND + ticks;
}

int64_t LocalDateTime::UtcTicks() const {
  if (!offsetKnown) return WallTicks();
  // The offset is how far local time runs ahead of UTC: 12:00 at 120 minutes is 10:00 UTC. Without
  // a known offset the wall clock stands in.
  return WallTicks() - static_cast<int64_t>(offsetMinutes) * 60 * TICKS_PER_SECOND;
}

std::string LocalDateTime::ToIso() const {
  // One buffer, no string arithmetic: GCC 12 warns falsely about the appends at -O2.
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                        second);
  if (ticks != 0) {
    int fraction = ticks, digits = 7;
    // Drops trailing zeros while the width keeps the leading ones: 2,500,000 ticks print as .25
    // and 5,000 as .0005. The test for zero above is needed, as this loop would never end on 0.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    n += std::snprintf(buffer + n, sizeof buffer - n, ".%0*d", digits, fraction);
  }
  if (offsetKnown) {
    // The sign is written separately because division loses it below an hour: -30 / 60 is 0, yet
    // the text must read -00:30.
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    n += std::snprintf(buffer + n, sizeof buffer - n, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                       magnitude % 60);
  }
  return std::string(buffer, static_cast<size_t>(n));
}

std::optional<LocalDateTime> LocalDateTime::FromIso(const std::string& s) {
  LocalDateTime d;
  size_t pos = 0;
  if (!Digits(s, pos, 4, d.year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, d.month) || !Expect(s, pos, '-') ||
      !Digits(s, pos, 2, d.day) || !Expect(s, pos, 'T') || !Digits(s, pos, 2, d.hour) || !Expect(s, pos, ':') ||
      !Digits(s, pos, 2, d.minute) || !Expect(s, pos, ':') || !Digits(s, pos, 2, d.second))
    return std::nullopt;
  // Checked before the value is returned, because the day arithmetic elsewhere expects a real
  // date.
  if (!ValidDate(d.year, d.month, d.day) || d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
  if (Expect(s, pos, '.') && !Fraction(s, pos, 7, d.ticks)) return std::nullopt;
  if (pos == s.size()) {
    // Text without a zone is accepted, but later comparisons then use wall clocks.
    d.offsetKnown = false;
    return d;
  }
  if (!Zone(s, pos, d.offsetMinutes) || pos != s.size()) return std::nullopt;
  return d;
}

bool ScorePeriods::DifferentDay(const LocalDateTime& d1, const LocalDateTime& d2) {
  // The year matters too: 1 January is day 1 in every year.
  return d1.DayOfYear() != d2.DayOfYear() || d1.year != d2.year;
}

bool ScorePeriods::DifferentWeek(const LocalDateTime& d1, const LocalDateTime& d2) {
  // Weeks are blocks of seven days from 1 January 2022, a Saturday, and run on across New Year. 7
  // January 2022 has count 6, week 0; 8 January has count 7, week 1.
  return GetDayCount(d1) / 7 != GetDayCount(d2) / 7;
}

bool ScorePeriods::DifferentMonth(const LocalDateTime& d1, const LocalDateTime& d2) {
  return d1.month != d2.month || d1.year != d2.year;
}

int ScorePeriods::GetDayCount(const LocalDateTime& d) {
  int count = d.DayOfYear() - 1;
  for (int year = 2022; year < d.year; ++year) count += YearLength(year);
  return count;
}

int ScorePeriods::YearLength(int year) { return year % 4 == 0 ? 366 : 365; }

namespace {
// How far `later` is after `earlier`: as instants when both offsets are known, else as wall clocks.
int64_t TicksBetween(const LocalDateTime& earlier, const LocalDateTime& later) {
  // Instants keep a zone or daylight saving change from looking like a clock set back: 11:30 at
  // +01:00 comes 30 minutes after 12:00 at +02:00, though its wall time is earlier.
  const bool instants = earlier.offsetKnown && later.offsetKnown;
  return instants ? later.UtcTicks() - earlier.UtcTicks() : later.WallTicks() - earlier.WallTicks();
}
}  // namespace

ScorePeriods::Rollover ScorePeriods::Compare(const LocalDateTime& previous, const LocalDateTime& now) {
  Rollover r;
  r.clockWentBack = TicksBetween(previous, now) < 0;
  if (r.clockWentBack) return r;
  // The three tests are independent: from 31 January to 1 February 2024 the day and month change,
  // but the week does not.
  r.newDay = DifferentDay(previous, now);
  r.newWeek = DifferentWeek(previous, now);
  r.newMonth = DifferentMonth(previous, now);
  return r;
}

bool ScorePeriods::FarAhead(const LocalDateTime& moment, const LocalDateTime& now) {
  // The arguments are swapped against Compare, so a moment in the future gives a positive
  // distance. Exactly two days ahead is still accepted.
  return TicksBetween(now, moment) > 2 * SECONDS_PER_DAY * TICKS_PER_SECOND;
}

LocalDateTime ScorePeriods::Now() {
  if (_clock) return _clock();
  return LocalDateTime::FromUnixMillis(Engine::Clock::NowMillis());
}

// Replaces the time source for every later Now; an empty function brings back the engine clock.
void ScorePeriods::SetClock(std::function<LocalDateTime()> clock) { _clock = std::move(clock); }
