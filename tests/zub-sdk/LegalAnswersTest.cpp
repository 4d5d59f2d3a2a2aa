// The consent answers read back from the IAB TCF keys, and the legal record's saved form.
#include <gtest/gtest.h>

#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"
#include "zub-sdk/LegalTestKit.h"

namespace LegalTests {
namespace {

struct PurposeCase {
  // Printed when a case fails. The tests themselves are numbered, so spaces are allowed here.
  const char* name;
  // One character per purpose, "1" meaning granted. An absent value leaves the key out of the
  // preferences, which is a different case from an empty string.
  std::optional<std::string> consents, interests;
  // Counted from 1: in "1101" purpose 3 is the third character, a 0, and so is refused.
  int purpose;
  bool granted;
};
void PrintTo(const PurposeCase& c, std::ostream* out) { *out << c.name; }

class LegalPurposes : public LegalFixture, public ::testing::WithParamInterface<PurposeCase> {};

TEST_P(LegalPurposes, APurposeIsGrantedByConsentOrByLegitimateInterest) {
  const PurposeCase& c = GetParam();
  Launch();
  // The keys are written after the launch, so a granted answer must come from the preferences as
  // they stand at the call, not from a copy taken at start-up.
  auto& prefs = quietNative->state().defSharedPrefs;
  if (c.consents) prefs["IABTCF_PurposeConsents"] = *c.consents;
  if (c.interests) prefs["IABTCF_PurposeLegitimateInterests"] = *c.interests;

  EXPECT_EQ(Legal().ConsentOrLiGrantedForPurpose(c.purpose), c.granted);
}

// Either string may grant a purpose, and one that is too short counts as a refusal. With "110" and
// "0001", purpose 4 has no character in the consents but a 1 in the interests, so it is granted;
// with "110" and "00" neither reaches it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegalPurposes,
    ::testing::Values(PurposeCase{"1101 grants purpose 1", "1101", "0000", 1, true},
                      PurposeCase{"1101 grants purpose 2", "1101", "0000", 2, true},
                      PurposeCase{"1101 refuses purpose 3", "1101", "0000", 3, false},
                      PurposeCase{"1101 grants purpose 4", "1101", "0000", 4, true},
                      PurposeCase{"a three-character string leaves purpose 4 out", "110", "0000", 4, false},
                      PurposeCase{"its legitimate interest grants purpose 4", "110", "0001", 4, true},
                      PurposeCase{"a short interests string is not granted", "110", "00", 4, false},
                      PurposeCase{"no keys at all", std::nullopt, std::nullopt, 1, false},
                      PurposeCase{"empty strings", "", "", 1, false},
                      PurposeCase{"purpose 0 does not exist", "1111", "1111", 0, false},
                      PurposeCase{"a character other than 1 is no consent", "x1", "00", 1, false}));

struct RegimeCase {
  const char* name;
  // Of the three values used, only "NO" lifts the need for consent. "UNKNOWN" refuses both uses
  // even when the string is "1111".
  const char* applies;
  std::optional<std::string> consents;
  bool ads, attributionAndAnalytics;
};
void PrintTo(const RegimeCase& c, std::ostream* out) { *out << c.name; }

class LegalRegime : public LegalFixture, public ::testing::WithParamInterface<RegimeCase> {};

TEST_P(LegalRegime, AdsNeedPurposes1And4AndAnalyticsPurpose1WhereTheRulesApply) {
  const RegimeCase& c = GetParam();
  Launch();
  // Set after the launch, because start-up can decide this field itself, as it does for the "DE"
  // device in the last test.
  LegalData().cGDPRAppliesString = c.applies;
  // Only the consents are written, so no legitimate interest can stand in for a missing one.
  if (c.consents) quietNative->state().defSharedPrefs["IABTCF_PurposeConsents"] = *c.consents;

  EXPECT_EQ(Legal().GDPRNotApplicableOrConsentGrantedForAds(), c.ads);
  EXPECT_EQ(Legal().GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics(), c.attributionAndAnalytics);
}

// The string "1" parts the two answers: purpose 1 is granted, which is enough for analytics, but
// there is no fourth character, so ads are refused.
INSTANTIATE_TEST_SUITE_P(Cases, LegalRegime,
                         ::testing::Values(RegimeCase{"no rules", "NO", std::nullopt, true, true},
                                           RegimeCase{"unknown rules", "UNKNOWN", "1111", false, false},
                                           RegimeCase{"rules, 1101", "YES", "1101", true, true},
                                           RegimeCase{"rules, purpose 1 only", "YES", "1", false, true},
                                           RegimeCase{"rules, nothing answered", "YES", std::nullopt, false, false}));

class LegalRecord : public LegalFixture {};

TEST_F(LegalRecord, TheSavedRecordIsMergedByFieldNameAndSavedWholeAtTheFocusLoss) {
  // Saved before the launch, which reads it. The text mixes good members with one of the wrong
  // type and one the record doesn't know, and leaves others out, so each kind of merge shows in a
  // single load.
  ZUBSave::SaveString(ZUB::Helpers::ZUBLegal::SAVE_KEY,
                      R"({"doNotSell":true,"dataRequestStatus":2,"cDataRequestId":"Ab3dE6gH",)"
                      R"("dataRequestedTimestamp":"not a number","cDeviceGeoForConsent":"BR",)"
                      R"("cGDPRAppliesString":"YES","aFieldOfAnOlderVersion":7})");
  // The device's country differs from the stored "BR" on purpose: the check below shows that the
  // stored one wins.
  UseDevice("US", "EST");
  Launch();

  const auto& data = LegalData();
  EXPECT_TRUE(data.doNotSell);
  EXPECT_EQ(data.dataRequestStatus, ZUB::Helpers::ZUBDataRequestStatus::ZUB_DATA_REQUEST_STATUS_REQUESTED);
  EXPECT_EQ(data.cDataRequestId, "Ab3dE6gH");
  EXPECT_EQ(data.dataRequestedTimestamp, 0) << "a member of the wrong type keeps its default";
  EXPECT_EQ(data.cDeviceGeoForConsent, "BR");
  EXPECT_EQ(data.cAdIdAuthResponse, "android") << "a missing member keeps its default";
  EXPECT_EQ(profile->Calls("EnableDoNotSell"), 2) << "the stored choice reaches the profile twice at start-up";
  EXPECT_EQ(profile->Calls("DisableDoNotSell"), 0);

  LegalData().cLTAdIdAuthShown = 3;
  // Losing focus is what writes the record. The change made just before it has to be in the saved
  // text.
  Focus(false);
  // The ordered form keeps members as they stand in the text; the plain json type would sort them
  // by name and hide their order.
  const auto stored = nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUB::Helpers::ZUBLegal::SAVE_KEY));
  std::vector<std::string> names;
  for (const auto& [name, value] : stored.items()) names.push_back(name);
  const std::vector<std::string> expected{"cLimitAdTrackingEnabled",
                                          "dataRequestStatus",
                                          "dataRequestedTimestamp",
                                          "cDataRequestId",
                                          "retryDeleteDataRequest",
                                          "doNotSell",
                                          "cTermsAndPrivacyAcceptanceRequired",
                                          "cTermsAndPrivacyNoticeShown",
                                          "cTermsAndPrivacyAccepted",
                                          "cTermsAndPrivacyAcceptedTimestamp",
                                          "cAdIdAuthStatus",
                                          "cAdIdAuthResponse",
                                          "cLTAdIdAuthShown",
                                          "cDeviceGeoForConsent",
                                          "cGDPRAppliesString",
                                          "cGDPRFormShown",
                                          "cGDPRResponseRecorded",
                                          "cGDPRResponseRecordedTimestamp"};
  // The unknown member from the loaded text is gone, and members it lacked are now written, so the
  // whole record is saved and not just what was read.
  EXPECT_EQ(names, expected);
  EXPECT_EQ(stored["cLTAdIdAuthShown"], 3);
  // The status is saved as a number, the same form in which it was loaded.
  EXPECT_EQ(stored["dataRequestStatus"], 2);
}

TEST_F(LegalRecord, TheAnalyticsConsentSummaryReadsTheLegalRecord) {
  UseDevice("DE");
  Launch();
  // A copy taken before the terms are accepted. It does not follow later changes, so the last
  // check asks for a new summary.
  const auto fields = ZUB::Helpers::AnalyticsSources::LegalConsent();
  EXPECT_EQ(fields.cGDPRAppliesString, "YES");
  EXPECT_EQ(fields.cDeviceGeoForConsent, "DE");
  EXPECT_FALSE(fields.cTermsAndPrivacyAccepted);
  Legal().TermsAndPrivacyContinueTapped();
  EXPECT_TRUE(ZUB::Helpers::AnalyticsSources::LegalConsent().cTermsAndPrivacyAccepted);
}

}  // namespace
}  // namespace LegalTests
