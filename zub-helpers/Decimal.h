#pragma once
// The SDK's decimal number: base 10 with at least 28 significant digits, for ad revenue and
// active-time banks, where binary floating point would drift.
//
// Text form (saved values, logs): "0.##############################": plain digits, an optional
// minus, and a point with at most 30 fraction digits only when the fraction is not zero; no
// exponent, no grouping; rounded to 29 significant digits first. In JSON records a decimal is
// written as that text in a JSON string (a JSON number would pass through binary floating
// point); a JSON number is accepted when read.
#include <boost/multiprecision/cpp_dec_float.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ZUB {

using Decimal = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<28>>;

std::string DecimalToText(const Decimal& value);
// Accepts an optional sign, digits with an optional point, and an optional exponent; empty
// for anything else.
std::optional<Decimal> DecimalFromText(const std::string& text);

}  // namespace ZUB

namespace nlohmann {
template <>
struct adl_serializer<ZUB::Decimal> {
  template <class Json>
  static void to_json(Json& json, const ZUB::Decimal& value) {
    json = ZUB::DecimalToText(value);
  }
  template <class Json>
  static void from_json(const Json& json, ZUB::Decimal& value) {
    const std::string text = json.is_string() ? json.template get<std::string>() : json.is_number() ? json.dump() : "";
    const std::optional<ZUB::Decimal> parsed = ZUB::DecimalFromText(text);
    if (!parsed) throw std::invalid_argument("not a decimal number: " + json.dump());
    value = *parsed;
  }
};
}  // namespace nlohmann
