#pragma once
// UTF-8 reading and writing shared by every text that comes from outside (typed input, designer
// text): a malformed byte never takes the reader out of step or out of the string.
#include <cstddef>
#include <string>

namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The character at i, moving i past it. A byte that does not start a well-formed sequence
// (truncated, overlong, a surrogate, past U+10FFFF) reads as U+FFFD and moves i by one byte
// only, so the bytes after it are read afresh. i must be below s.size().
inline char32_t Decode(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  bool ok = len > 0 && i + std::size_t(len) <= s.size();
  for (int k = 1; ok && k < len; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + std::size_t(k)]);
    ok = (cont >> 6) == 0x2;
    c = (c << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kMinOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  ok = ok && c >= kMinOfLength[len] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  i += ok ? std::size_t(len) : 1;
  return ok ? c : kReplacement;
}

// A character as UTF-8; one that is not a character (a surrogate, past U+10FFFF) as U+FFFD.
inline std::string Encode(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string s;
  if (c < 0x80) {
    s.push_back(char(c));
  } else if (c < 0x800) {
    s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  } else {
    s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
          char(0x80 | (c & 0x3F))};
  }
  return s;
}

}  // namespace Engine::Utf8
