#pragma once
// Small scanners for fixed-format texts (dates, offsets): each reads at `pos` and moves it on
// only past what it read, and not at all when it fails.
#include <cstddef>
#include <string>

namespace Engine::TextScan {

// Exactly `count` decimal digits.
inline bool Digits(const std::string& s, std::size_t& pos, std::size_t count, int& value) {
  if (pos + count > s.size()) return false;
  int read = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    read = read * 10 + (c - '0');
  }
  value = read;
  pos += count;
  return true;
}

// The character `c`.
inline bool Expect(const std::string& s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

// One to `maxDigits` decimal digits of a fraction, as units of 10^-maxDigits ("5" with three
// digits is 500); more digits than that are refused.
inline bool Fraction(const std::string& s, std::size_t& pos, int maxDigits, int& units) {
  std::size_t end = pos;
  int read = 0, scale = 1;
  for (int d = 0; d < maxDigits; ++d) scale *= 10;
  for (; end < s.size() && s[end] >= '0' && s[end] <= '9'; ++end) {
    if (scale == 1) return false;
    scale /= 10;
    read += (s[end] - '0') * scale;
  }
  if (end == pos) return false;
  units = read;
  pos = end;
  return true;
}

// A zone, "Z" or "+HH:MM" / "-HH:MM" (at most 14 hours), as minutes east of UTC.
inline bool Zone(const std::string& s, std::size_t& pos, int& offsetMinutes) {
  std::size_t at = pos;
  if (Expect(s, at, 'Z')) {
    offsetMinutes = 0;
    pos = at;
    return true;
  }
  if (at >= s.size() || (s[at] != '+' && s[at] != '-')) return false;
  const int sign = s[at++] == '-' ? -1 : 1;
  int hours = 0, minutes = 0;
  if (!Digits(s, at, 2, hours) || !Expect(s, at, ':') || !Digits(s, at, 2, minutes)) return false;
  if (hours > 14 || minutes > 59) return false;
  offsetMinutes = sign * (hours * 60 + minutes);
  pos = at;
  return true;
}

}  // namespace Engine::TextScan
