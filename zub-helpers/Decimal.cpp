/*
 * Converts decimals to plain text and back without passing through binary floating point. Writing
 * rounds, prints in fixed form and trims zeros. Reading checks the whole text against a small
 * grammar before the number type parses it, and reports failure as an empty optional.
 */
#include "zub-helpers/Decimal.h"

#include <cctype>

namespace ZUB {
namespace {

void StripFractionZeros(std::string& text) {
  // Without a point the zeros are part of the value: "100" must not become "1".
  if (text.find('.') == std::string::npos) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

bool IsNumberText(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // "5." and ".5" pass, but a lone "." or a sign has no digit and fails.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponentDigits;
    // Limits the exponent to four digits, leading zeros included.
    if (exponentDigits == 0 || exponentDigits > 4) return false;
  }
  return i == text.size();
}

}  // namespace

std::string DecimalToText(const Decimal& value) {
  if (value.is_zero()) return "0";
  // Round to 29 significant digits first (all that a 96-bit decimal coefficient holds): the
  // type carries guard digits beyond them.
  const Decimal rounded(value.str(28, std::ios_base::scientific));
  std::string text = rounded.str(30, std::ios_base::fixed);
  StripFractionZeros(text);
  // A tiny negative value can round to nothing but zeros, which would leave the minus behind.
  return text == "-0" ? "0" : text;
}

std::optional<Decimal> DecimalFromText(const std::string& text) {
  if (!IsNumberText(text)) return std::nullopt;
  try {
    Decimal value(text);
    // A value that is not finite is refused like malformed text.
    if (boost::multiprecision::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace ZUB
