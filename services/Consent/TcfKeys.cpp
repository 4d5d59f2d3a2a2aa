/*
 * Turns an answer into the preference keys through which the consent is read back. TcCoreFor first
 * gathers the facts in one TcCore; WriteTcfKeys then derives both the TC string and the separate
 * flag keys from it, so that the two cannot disagree. Its result tells whether the keys reached
 * the disk.
 */
#include "services/Consent/TcfKeys.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace Services {
namespace {

using Engine::Preferences;

// Two upper-case letters, or `fallback`.
std::string Letters(std::string code, const char* fallback) {
  // The cast to unsigned char matters because toupper is undefined for negative values. "de"
  // becomes "DE", while "deu" or an empty code gives the fallback.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  const bool valid = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return valid ? code : fallback;
}

// The list is as long as the vendor's id, so its last entry is that vendor and the ones before it
// stay false. The id must be at least 1, or back() has no element.
std::vector<bool> Vendor(bool given) {
  std::vector<bool> flags(TcfFacts::kVendorId, false);
  flags.back() = given;
  return flags;
}

}  // namespace

TcCore TcCoreFor(const ConsentAnswer& answer, const std::string& country, const std::string& language, int64_t nowMs) {
  TcCore core;
  // Milliseconds to tenths of a second: 1700000000123 becomes 17000000001. Both times are equal
  // because each answer makes a new string.
  core.createdDeciseconds = core.lastUpdatedDeciseconds = nowMs / 100;
  core.cmpId = TcfFacts::kCmpId;
  core.cmpVersion = TcfFacts::kCmpVersion;
  core.consentScreen = 1;
  core.consentLanguage = Letters(language, "EN");
  core.vendorListVersion = TcfFacts::kVendorListVersion;
  core.specialFeatureOptIns.assign(TcfFacts::kSpecialFeatures, false);
  core.purposesConsent = answer.Consents();
  core.purposesLITransparency = answer.LegitimateInterests();
  core.publisherCC = Letters(country, "AA");
  const auto& consents = core.purposesConsent;
  // Consent to a single purpose is enough to give the vendor its consent flag.
  core.vendorConsents = Vendor(std::find(consents.begin(), consents.end(), true) != consents.end());
  // Only "Reject all" clears this. Choices with every switch off keep the legitimate interest but
  // give no vendor consent.
  core.vendorLegitimateInterests = Vendor(answer.kind != ConsentAnswer::Kind::RejectAll);
  return core;
}

bool WriteTcfKeys(const ConsentAnswer& answer, const std::string& country, const std::string& language, int64_t nowMs) {
  // Returns before any key is set, so the consent status does not change to Obtained.
  if (!Preferences::IsOpen()) {
    Engine::Log::Warning("[LocalConsentPlatform] - the default shared preferences are not open; the answer is not stored");
    return false;
  }
  const TcCore core = TcCoreFor(answer, country, language, nowMs);
  Preferences::Batch batch;
  Preferences::SetInt("IABTCF_CmpSdkID", core.cmpId);
  Preferences::SetInt("IABTCF_CmpSdkVersion", core.cmpVersion);
  Preferences::SetInt("IABTCF_PolicyVersion", core.tcfPolicyVersion);
  Preferences::SetInt("IABTCF_gdprApplies", 1);
  Preferences::SetString("IABTCF_PublisherCC", core.publisherCC);
  Preferences::SetInt("IABTCF_PurposeOneTreatment", core.purposeOneTreatment ? 1 : 0);
  Preferences::SetInt("IABTCF_UseNonStandardTexts", core.useNonStandardTexts ? 1 : 0);
  // LocalConsentPlatform takes a non-empty value under this key as the sign that the player has
  // answered.
  Preferences::SetString("IABTCF_TCString", EncodeTcString(core));
  Preferences::SetString("IABTCF_VendorConsents", FlagString(core.vendorConsents));
  Preferences::SetString("IABTCF_VendorLegitimateInterests", FlagString(core.vendorLegitimateInterests));
  Preferences::SetString("IABTCF_PurposeConsents", FlagString(core.purposesConsent));
  Preferences::SetString("IABTCF_PurposeLegitimateInterests", FlagString(core.purposesLITransparency));
  Preferences::SetString("IABTCF_SpecialFeaturesOptIns", FlagString(core.specialFeatureOptIns));
  // The publisher asks for the same purposes as the vendors, and has no custom ones.
  Preferences::SetString("IABTCF_PublisherConsent", FlagString(core.purposesConsent));
  Preferences::SetString("IABTCF_PublisherLegitimateInterests", FlagString(core.purposesLITransparency));
  Preferences::SetString("IABTCF_PublisherCustomPurposesConsents", "");
  Preferences::SetString("IABTCF_PublisherCustomPurposesLegitimateInterests", "");
  // On failure the caller journals the answer as not stored, although the status can already read
  // Obtained from the values in memory.
  if (batch.Commit()) return true;
  // The keys stay readable in memory and reach the file with the next write that lands.
  Engine::Log::Warning("[LocalConsentPlatform] - the consent keys did not reach the disk");
  return false;
}

}  // namespace Services
