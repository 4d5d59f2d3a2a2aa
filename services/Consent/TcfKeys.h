#pragma once
// The IAB TCF v2 keys a consent platform writes into the app's default shared preferences
// (Engine::Preferences, where the SDK's native class reads them) when the player answers: ints
// as int entries, flag lists as strings of "0"/"1" with position 1 first, and the TC string.
// All in one batch, so a reader never sees half an answer.
//
// The platform's facts: the CMP id and version (300 and 2, Google's User Messaging Platform),
// vendor list version 1, and the one vendor this app declares, kVendorId: its consent is given
// when any purpose is consented, its legitimate interest unless the player rejected all.
// No special features are asked for; no publisher custom purposes exist.
// Depends on: ConsentAnswer, TcString, engine Preferences.
#include <cstdint>
#include <string>

#include "services/Consent/ConsentAnswer.h"
#include "services/Consent/TcString.h"

namespace Services {

struct TcfFacts {
  static constexpr int kCmpId = 300;
  static constexpr int kCmpVersion = 2;
  static constexpr int kVendorListVersion = 1;
  static constexpr int kVendorId = 755;
  static constexpr int kSpecialFeatures = 2;
};

// The core segment for `answer`, given at `nowMs` on a device of `country` ("DE") whose
// language is `language` ("de"); both fall back to the standard's defaults when unusable.
TcCore TcCoreFor(const ConsentAnswer& answer, const std::string& country, const std::string& language, int64_t nowMs);

// Writes every key for the answer, in one batch. False when the store is not open (nothing is
// written) or the batch did not reach the file (full disk, read-only folder).
bool WriteTcfKeys(const ConsentAnswer& answer, const std::string& country, const std::string& language, int64_t nowMs);

}  // namespace Services
