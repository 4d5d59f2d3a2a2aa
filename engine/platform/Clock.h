#pragma once
// The one wall clock of the program: every reading of "now" for a game or SDK decision, and
// every local-date conversion, comes from here, so a run or a test can be told what time it is.
//
// Readings, first that applies: a test's override; the run clock (started at a moment, then
// moving with the frames' real time, so a headless run that steps frames moves the clock as
// far as it moves Time); the system clock plus any skipped time.
// Depends on: Engine::Time. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Engine {

// A calendar moment as read in one time zone.
struct CalendarParts {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;  // second 0..59 (a leap second reads as 59)
  int millisecond = 0;
  int offsetMinutes = 0;  // local time minus UTC
};

class Clock {
 public:
  // Unix milliseconds now.
  static int64_t NowMillis();

  // Every reading comes from `now`; an empty function ends the override.
  static void SetOverride(std::function<int64_t()> now);
  // From now on the clock reads `startMs` plus the real frame time passed since this call.
  static void StartRunClock(int64_t startMs);
  // Moves the clock on by `ms`. The run clock already moves with the frame time, so this only
  // shifts the system clock's reading; a caller that advances the frames calls it as well.
  static void SkipSystemClock(int64_t ms);
  // Back to the plain system clock: no override, no run clock, nothing skipped.
  static void Reset();

  // The moment of `ms` in the system's time zone, and in UTC; empty when the system cannot
  // represent it (a year far outside its calendar).
  static std::optional<CalendarParts> Local(int64_t ms);
  static std::optional<CalendarParts> Utc(int64_t ms);

  // Unix milliseconds of an ISO 8601 moment "YYYY-MM-DDTHH:MM[:SS[.mmm]]" followed by "Z" or
  // "+HH:MM"/"-HH:MM"; empty for any other text, a date that does not exist or a field out of
  // range. The zone is required: a moment without one means a different instant on every machine.
  static std::optional<int64_t> ParseIsoMoment(const std::string& text);

 private:
  static inline std::function<int64_t()> _override;
  static inline std::optional<int64_t> _runStartMs;
  static inline double _runStartFrameSeconds = 0;
  static inline int64_t _skippedMs = 0;
};

}  // namespace Engine
