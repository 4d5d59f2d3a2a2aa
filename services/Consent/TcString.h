#pragma once
// The IAB TCF v2 "TC string": the core segment as the standard lays it out (version 2, policy
// version 4), bit by bit, most significant bit first, then base64url without padding. Vendor
// sections are written as bit fields (no range encoding) and no publisher restrictions.
// Depends on: nothing above the standard library.
#include <cstdint>
#include <string>
#include <vector>

namespace Services {

struct TcCore {
  int version = 2;
  int64_t createdDeciseconds = 0;      // since 1970-01-01 UTC
  int64_t lastUpdatedDeciseconds = 0;
  int cmpId = 0;
  int cmpVersion = 0;
  int consentScreen = 0;
  std::string consentLanguage = "EN";  // two letters A-Z
  int vendorListVersion = 0;
  int tcfPolicyVersion = 4;
  bool isServiceSpecific = true;
  bool useNonStandardTexts = false;
  std::vector<bool> specialFeatureOptIns;  // index 0 is special feature 1; up to 12
  std::vector<bool> purposesConsent;       // index 0 is purpose 1; up to 24
  std::vector<bool> purposesLITransparency;
  bool purposeOneTreatment = false;
  std::string publisherCC = "AA";          // two letters A-Z
  std::vector<bool> vendorConsents;        // index 0 is vendor 1; the size is MaxVendorId
  std::vector<bool> vendorLegitimateInterests;
};

std::string EncodeTcString(const TcCore& core);

// A list of flags as the IABTCF_* keys keep them: "0"/"1", position 1 first.
std::string FlagString(const std::vector<bool>& flags);

}  // namespace Services
