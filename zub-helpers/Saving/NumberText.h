#pragma once
// Numbers as saved text: invariant ("." as the point, no grouping), whatever the locale.
#include <cstdint>
#include <optional>
#include <string>

namespace ZUB::Saving {

// "0.##########": at most ten fraction digits, no trailing zeros, no exponent; "NaN",
// "Infinity" and "-Infinity" for the values that have no digits.
std::string DoubleToText(double value);
// Digits with an optional sign, point and exponent, or the three names above; empty otherwise.
std::optional<double> DoubleFromText(const std::string& text);

std::string LongToText(int64_t value);
// Decimal digits with an optional sign, within the 64-bit range; empty otherwise.
std::optional<int64_t> LongFromText(const std::string& text);

}  // namespace ZUB::Saving
