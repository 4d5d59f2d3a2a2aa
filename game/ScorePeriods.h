#pragma once
// The calendar behind the day, week and month best scores.
//
// Days, months and years are those of the player's local calendar. Weeks are blocks of seven
// days counted from Saturday 1 January 2022 (day 0), so every week runs Saturday to Friday;
// the day count adds 366 for every year divisible by 4 and 365 otherwise, and for years before
// 2022 only the day of the year counts.
//
// A moment is stored as ISO 8601 text with its UTC offset ("2024-03-31T23:59:00+02:00", up to
// seven fraction digits, none when the fraction is zero), the form the period check keeps
// under "PreviousDateTime".
// Depends on: Engine::Clock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A local date and time with the UTC offset that was in force.
struct LocalDateTime {
  int year = 2022;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ticks = 0;          // 100 ns units within the second, 0..9,999,999
  int offsetMinutes = 0;  // local time minus UTC
  bool offsetKnown = true;  // false for text written without an offset

  static LocalDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int offsetMinutes = 0);
  // The local moment of a UTC instant in the system's time zone (1970-01-01 for an instant the
  // system cannot represent).
  static LocalDateTime FromUnixMillis(int64_t millis);

  int DayOfYear() const;  // 1..366
  // The same day at 00:00:00.
  LocalDateTime Midnight() const;
  // 100 ns units since 1970-01-01 of the wall-clock value (offset ignored).
  int64_t WallTicks() const;
  // 100 ns units since 1970-01-01 UTC; the wall clock when the offset is unknown.
  int64_t UtcTicks() const;

  std::string ToIso() const;
  // Parses "yyyy-MM-ddTHH:mm:ss[.f{1,7}][Z|±HH:MM]"; empty for anything else, including
  // dates that do not exist.
  static std::optional<LocalDateTime> FromIso(const std::string& text);

  bool operator==(const LocalDateTime&) const = default;
};

class ScorePeriods {
 public:
  // What a period check between two moments finds.
  struct Rollover {
    bool clockWentBack = false;  // `now` is earlier than `previous`: change nothing
    bool newDay = false;
    bool newWeek = false;
    bool newMonth = false;
  };

  static bool DifferentDay(const LocalDateTime& d1, const LocalDateTime& d2);
  static bool DifferentWeek(const LocalDateTime& d1, const LocalDateTime& d2);
  static bool DifferentMonth(const LocalDateTime& d1, const LocalDateTime& d2);
  // Days since 1 January 2022 (see above).
  static int GetDayCount(const LocalDateTime& d);
  static int YearLength(int year);

  // The check from the last stored moment to now. The clock went back when now is earlier as
  // an instant (both offsets known) or, otherwise, as a wall-clock value.
  static Rollover Compare(const LocalDateTime& previous, const LocalDateTime& now);
  // `moment` lies more than two days after `now` (compared as Compare does): no clock set back
  // by mistake or a time-zone change explains that, so a stored moment this far ahead is not
  // to be trusted.
  static bool FarAhead(const LocalDateTime& moment, const LocalDateTime& now);

  // The current local moment: the program's clock (Engine::Clock) read in the local time zone,
  // or the local moment a test set.
  static LocalDateTime Now();
  // A test's local moment, zone included, which a Unix-millisecond clock cannot express; an
  // empty function goes back to the program's clock.
  static void SetClock(std::function<LocalDateTime()> clock);

 private:
  static inline std::function<LocalDateTime()> _clock;
};
