#pragma once
// Small scanners for fixed-format texts (dates, offsets): each reads at `pos` and moves it on
// only past what it read.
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

}  // namespace Engine::TextScan
