/*
 * Converts doubles and 64-bit integers to locale-free text and back. The parsers accept a text
 * only when the number uses all of it, and report failure as an empty optional, never by throwing.
 */
#include "zub-helpers/Saving/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ZUB::Saving {

std::string DoubleToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The largest double has 309 integer digits; sign, point, ten decimals and terminator bring that
  // to 322 characters.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.10f", value);  // the C locale is never changed here
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  // The point stops the zero stripping, so 100 goes from "100.0000000000" to "100." and then
  // "100".
  if (text.back() == '.') text.pop_back();
  // A tiny negative such as -1e-11 rounds to "-0", which is saved without its sign.
  return text == "-0" ? "0" : text;
}

std::optional<double> DoubleFromText(const std::string& text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not accept a leading plus, so it is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  // from_chars would also take "inf", "nan" and "1e" fragments' neighbours; demand a digit.
  if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '-' || *begin == '.'))
    return std::nullopt;
  double value = 0;
  const auto [last, error] = std::from_chars(begin, end, value, std::chars_format::general);
  // "1.5x" fails because parsing stops before the end; "-inf" passes the first-character test and
  // is refused here as not finite.
  if (error != std::errc() || last != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string LongToText(int64_t value) { return std::to_string(value); }

std::optional<int64_t> LongFromText(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto [last, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || last != end || begin == end) return std::nullopt;
  return value;
}

}  // namespace ZUB::Saving
