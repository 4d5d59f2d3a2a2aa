/*
 * Converts a consent answer between text, a list of purpose numbers and one flag per purpose.
 * ParseConsentAnswer refuses malformed text with a message and passes good numbers to Choices,
 * which sorts and filters them for Consents and Text to use. Purposes count from 1 and the arrays
 * from 0, hence the repeated minus one.
 */
#include "services/Consent/ConsentAnswer.h"

#include <algorithm>
#include <sstream>

namespace Services {
namespace {

// Position gives the number: entry 0 names purpose 1. Removing an entry would still compile and
// leave a null pointer at the end.
constexpr std::array<const char*, ConsentAnswer::kPurposes> kPurposeNames = {
    "Store and/or access information on a device",
    "Use limited data to select advertising",
    "Create profiles for personalised advertising",
    "Use profiles to select personalised advertising",
    "Create profiles to personalise content",
    "Use profiles to select personalised content",
    "Measure advertising performance",
    "Measure content performance",
    "Understand audiences through statistics or combinations of data from different sources",
    "Develop and improve services",
    "Use limited data to select content",
};

constexpr std::array<int, 5> kLegitimateInterestPurposes = {2, 7, 8, 9, 10};

// Refuses the empty item in "1,,3", and also the signs and leading spaces that std::stoi would
// accept.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ConsentAnswer ConsentAnswer::Choices(std::vector<int> purposes) {
  // Sorting comes first because std::unique removes only neighbouring duplicates: {3, 1, 3, 12}
  // ends as {1, 3}.
  std::sort(purposes.begin(), purposes.end());
  purposes.erase(std::unique(purposes.begin(), purposes.end()), purposes.end());
  std::erase_if(purposes, [](int p) { return p < 1 || p > kPurposes; });
  return {Kind::Choices, std::move(purposes)};
}

std::vector<bool> ConsentAnswer::Consents() const {
  // AcceptAll starts with every flag true and RejectAll with every flag false; only Choices needs
  // the list.
  std::vector<bool> flags(kPurposes, kind == Kind::AcceptAll);
  if (kind == Kind::Choices)
    for (int p : purposes) flags[size_t(p - 1)] = true;
  return flags;
}

// The chosen purposes play no part here: Choices of {1, 3} sets the same flags 2, 7, 8, 9 and 10
// as AcceptAll.
std::vector<bool> ConsentAnswer::LegitimateInterests() const {
  std::vector<bool> flags(kPurposes, false);
  if (kind != Kind::RejectAll)
    for (int p : kLegitimateInterestPurposes) flags[size_t(p - 1)] = true;
  return flags;
}

std::string ConsentAnswer::Text() const {
  if (kind == Kind::AcceptAll) return "all";
  if (kind == Kind::RejectAll) return "none";
  std::string out;
  // The comma goes before each number but the first, so {1, 3, 4} becomes "1,3,4" and an empty
  // list becomes an empty string.
  for (int p : purposes) out += (out.empty() ? "" : ",") + std::to_string(p);
  return out;
}

// Writes to error only when it returns nothing.
std::optional<ConsentAnswer> ParseConsentAnswer(const std::string& text, std::string& error) {
  if (text == "all") return ConsentAnswer::All();
  if (text == "none") return ConsentAnswer::None();
  const std::string expected = "expected all, none or purpose numbers 1-11 such as 1,3,4";
  if (text.empty()) {
    error = "an empty consent answer: " + expected;
    return std::nullopt;
  }
  std::vector<int> purposes;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    // The digit and length tests run before std::stoi, which would throw on text without a number
    // or on one too large. "01" passes as 1, while "12" fails the range.
    if (!AllDigits(item) || item.size() > 2 || std::stoi(item) < 1 || std::stoi(item) > ConsentAnswer::kPurposes) {
      error = "\"" + item + "\" in the consent answer \"" + text + "\" is no purpose: " + expected;
      return std::nullopt;
    }
    const int purpose = std::stoi(item);
    // Compares numbers, not text, so "1,01" counts as a repeat. Choices would drop the duplicate
    // without a word.
    if (std::find(purposes.begin(), purposes.end(), purpose) != purposes.end()) {
      error = "purpose " + item + " is listed twice in the consent answer \"" + text + "\"";
      return std::nullopt;
    }
    purposes.push_back(purpose);
  }
  // std::getline yields no empty item after a final comma, so "1,3," gets through the loop and has
  // to be caught here.
  if (text.back() == ',') {
    error = "the consent answer \"" + text + "\" ends with a comma: " + expected;
    return std::nullopt;
  }
  return ConsentAnswer::Choices(std::move(purposes));
}

// An unknown number gives an empty string, not null, so the result can be used as text without a
// check.
const char* ConsentPurposeName(int purpose) {
  return purpose >= 1 && purpose <= ConsentAnswer::kPurposes ? kPurposeNames[size_t(purpose - 1)] : "";
}

}  // namespace Services
