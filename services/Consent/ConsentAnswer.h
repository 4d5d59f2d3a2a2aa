#pragma once
// A player's answer to the consent form, and its text form for settings and the command line:
// "all" (Accept all), "none" (Reject all) or a list of the purposes consented, such as "1,3,4"
// (Save choices with those switches on).
//
// Legitimate interest follows the usual platform default: purposes 2, 7, 8, 9 and 10 rest on it
// unless the player rejects all; purposes 1, 3, 4, 5, 6 and 11 never do.
// Depends on: nothing above the standard library.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Services {

struct ConsentAnswer {
  static constexpr int kPurposes = 11;  // the purposes of IAB TCF v2.2
  enum class Kind { AcceptAll, RejectAll, Choices };
  Kind kind = Kind::RejectAll;
  std::vector<int> purposes;  // Choices: the consented purposes, 1-11, ascending

  static ConsentAnswer All() { return {Kind::AcceptAll, {}}; }
  static ConsentAnswer None() { return {Kind::RejectAll, {}}; }
  static ConsentAnswer Choices(std::vector<int> purposes);

  // Index 0 is purpose 1.
  std::vector<bool> Consents() const;
  std::vector<bool> LegitimateInterests() const;
  // "all", "none" or the list ("" for choices with every switch off).
  std::string Text() const;
  bool operator==(const ConsentAnswer&) const = default;
};

// "all", "none" or purpose numbers 1-11 separated by commas, each at most once. On anything
// else: nullopt and `error` says what is wrong.
std::optional<ConsentAnswer> ParseConsentAnswer(const std::string& text, std::string& error);

// The names of the purposes (1-based), as the form shows them.
const char* ConsentPurposeName(int purpose);

}  // namespace Services
