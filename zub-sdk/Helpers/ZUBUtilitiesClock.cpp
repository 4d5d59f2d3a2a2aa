// ZUBUtilities: the clock and the string helpers.
#include <array>
#include <chrono>
#include <cstdio>
#include <random>

#include "engine/Math.h"
#include "engine/Uuid.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

namespace {

// Works with timestamps in milliseconds, turning them into day counts, date texts and next-day
// checks, and adds string helpers for random text, splitting, cutting and inverting dictionaries.
// DateText and CalendarDay ask the engine clock for calendar parts and handle getting none,
// whereas CalendarDayDifference needs only the raw milliseconds. LimitToNChars steps through its
// text with CharAt. The state held here is the process generator, from which
// RandomStringWithLength draws.
constexpr int64_t kMillisPerDay = 86'400'000;

using Engine::Mathf::FloorDiv;

// One generator for the process, seeded once from the system's entropy: never the game's
// seeded Engine::Random, and never reseeded per call (two calls in one clock tick differ).
std::mt19937_64& ProcessGenerator() {
  // The initialiser runs on the first call only, and the language makes that step thread-safe;
  // later draws from the shared generator have no lock, so they must not overlap.
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return generator;
}

std::string DateText(int64_t timestampMs, bool local) {
  const auto parts = local ? Engine::Clock::Local(timestampMs) : Engine::Clock::Utc(timestampMs);
  if (!parts) return "0001-01-01";
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", parts->year, parts->month, parts->day);
  return text.data();
}

std::optional<std::chrono::sys_days> CalendarDay(int64_t timestampMs, bool local) {
  const auto parts = local ? Engine::Clock::Local(timestampMs) : Engine::Clock::Utc(timestampMs);
  if (!parts) return std::nullopt;
  // sys_days is a plain day count, so dates subtract correctly across months: 2024-03-01 minus
  // 2024-02-29 is 1.
  return std::chrono::sys_days{std::chrono::year{parts->year} / parts->month / parts->day};
}

// Length in bytes of the well-formed UTF-8 sequence at `at` and its UTF-16 length, or {1, 1}
// for a stray byte (kept as is and counted as one unit).
struct Utf8Char {
  std::size_t bytes;
  int units;
};

Utf8Char CharAt(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A continuation byte
  // (0x80 to 0xBF) matches no case and gives 0.
  std::size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (bytes == 0 || at + bytes > text.size()) return {1, 1};
  for (std::size_t i = 1; i < bytes; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return {1, 1};
  // Four-byte sequences encode code points above U+FFFF, which UTF-16 stores as a surrogate pair.
  return {bytes, bytes == 4 ? 2 : 1};
}

}  // namespace

int64_t ZUBUtilities::NOW_MILLI() { return Engine::Clock::NowMillis(); }

void ZUBUtilities::SetClockOverride(std::function<int64_t()> now) { Engine::Clock::SetOverride(std::move(now)); }

int ZUBUtilities::CalendarDayDifference(int64_t firstTimestamp, int64_t secondTimeStamp) {
  // Whole UTC dates apart: the midnights crossed going from the earlier to the later instant.
  const int64_t days = FloorDiv(secondTimeStamp, kMillisPerDay) - FloorDiv(firstTimestamp, kMillisPerDay);
  return static_cast<int>(days < 0 ? -days : days);
}

std::string ZUBUtilities::LocalDateString(int64_t timestampMs) { return DateText(timestampMs, true); }
std::string ZUBUtilities::UtcDateString(int64_t timestampMs) { return DateText(timestampMs, false); }

// The gap must be exactly one date forward, so equal days, reversed arguments or an instant
// without a date give false. Comparing dates instead of 24-hour spans keeps local days of 23 or 25
// hours right.
bool ZUBUtilities::IsDayBefore(int64_t earlierMs, int64_t laterMs, bool local) {
  const auto earlier = CalendarDay(earlierMs, local);
  const auto later = CalendarDay(laterMs, local);
  return earlier && later && *later - *earlier == std::chrono::days{1};
}

std::string ZUBUtilities::RandomStringWithLength(int length) {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (length <= 0) return "";
  // Both bounds are inclusive and sizeof counts the terminating NUL: 63 - 2 = 61, the index of
  // 'z'.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  std::string text(static_cast<std::size_t>(length), '0');
  for (char& c : text) c = kAlphabet[pick(ProcessGenerator())];
  return text;
}

std::vector<std::string> ZUBUtilities::Split(const std::string& text, const std::string& separator) {
  // find would match an empty separator at once without moving on, so the loop below would never
  // end.
  if (separator.empty()) return {text};
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  // The tail is added even when empty: "a,b," split at "," gives "a", "b" and "".
  pieces.push_back(text.substr(from));
  return pieces;
}

std::string ZUBUtilities::LimitToNChars(const std::string& val, int n) {
  if (n <= 0) return "";
  std::size_t at = 0;
  int units = 0;
  while (at < val.size()) {
    const Utf8Char next = CharAt(val, at);
    // Stops before a character that would pass the limit, so a surrogate pair is never half
    // counted: with n = 2, "a" followed by an emoji (1 + 2 units) returns "a".
    if (units + next.units > n) break;
    units += next.units;
    at += next.bytes;
  }
  return val.substr(0, at);
}

std::string ZUBUtilities::NewGuid() { return Engine::NewUuidV4(); }

AdUnitDictionary ZUBUtilities::InvertStringDictionary(const AdUnitDictionary& dict) {
  AdUnitDictionary inverted;
  for (const auto& [key, value] : dict) {
    if (!value) {
      Engine::Log::Warning("InvertStringDictionary: [" + key + "] has no value; left out");
      continue;
    }
    if (inverted.Contains(*value)) {
      Engine::Log::Warning("InvertStringDictionary: [" + key + "] repeats the value [" + *value + "] of [" +
                           inverted.Find(*value)->value_or("") + "]; the first is kept");
      continue;
    }
    inverted.Set(*value, key);
  }
  return inverted;
}

}  // namespace ZUB::Helpers
