// The device's regime at the first launch, the terms notice at every focus gain until it is
// accepted, the ads waiting for it, and the consent-form flow with its two attempts.
#include <gtest/gtest.h>

#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/LegalTestKit.h"

namespace LegalTests {
namespace {

using Services::ConsentStatus;

// Whatever a test needs from the device or the saved record is set before Launch, because the
// country, the rules and the acceptance flag are settled during the launch. After that the consent
// double holds each callback until the test answers it, so the steps run in the order update,
// load, show, answer. Answering a step the SDK did not ask for fails the test in Take.
class LegalConsent : public LegalFixture {};

TEST_F(LegalConsent, AGermanFirstLaunchUpdatesLoadsAndShowsTheFormOnlyOnceTheTermsAreAccepted) {
  UseDevice("DE");
  Launch();

  EXPECT_EQ(LegalData().cDeviceGeoForConsent, "DE");
  EXPECT_EQ(LegalData().cGDPRAppliesString, "YES");
  EXPECT_TRUE(LegalData().cTermsAndPrivacyAcceptanceRequired);
  // This is an ASSERT because the next line indexes the first request and would read past the end
  // of an empty vector.
  ASSERT_EQ(consent->requests.size(), 1u) << "the consent information is updated at start-up";
  EXPECT_FALSE(consent->requests[0].tagForUnderAgeOfConsent);
  EXPECT_FALSE(AdsStarted()) << "the terms are not accepted yet";

  consent->SucceedUpdate();
  EXPECT_EQ(consent->loads, 1) << "consent is required and a form is available";
  consent->SucceedLoad();
  EXPECT_EQ(consent->formShows, 0) << "the form waits for the terms";
  // A loaded form alone does not make this true. It stays false while the terms are open, and
  // LegalConsentSpent checks that it is true with the form on screen and false again once the form
  // is dismissed.
  EXPECT_FALSE(Legal().AllowConsentFormToShow());

  Focus(true);
  EXPECT_EQ(PopupShown(), "TermsAndPrivacy");
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 1);
  EXPECT_TRUE(Saved().cTermsAndPrivacyNoticeShown) << "saved at once";

  Legal().TermsAndPrivacyContinueTapped();
  EXPECT_EQ(consent->formShows, 1) << "a form blocked only by the terms shows once they are accepted";
  EXPECT_EQ(Sent("cGDPRFormShown"), 1);
  EXPECT_TRUE(LegalData().cGDPRFormShown);
  EXPECT_TRUE(AdsStarted());
  EXPECT_TRUE(Saved().cTermsAndPrivacyAccepted);
  EXPECT_EQ(Saved().cTermsAndPrivacyAcceptedTimestamp, now);

  consent->Answer();
  EXPECT_EQ(Sent("cGDPRResponse"), 1);
  EXPECT_TRUE(LegalData().cGDPRResponseRecorded);
  EXPECT_EQ(LegalData().cGDPRResponseRecordedTimestamp, now);

  // A second accept runs again through the code that releases a waiting form and starts the ads,
  // so both have to notice that they have already run.
  Legal().TermsAndPrivacyContinueTapped();
  EXPECT_EQ(consent->formShows, 1) << "a form shows once";
  EXPECT_EQ(Sent("cInitAdSDKsForApp"), 1) << "the ad services start once per process";
}

TEST_F(LegalConsent, WhenAcceptanceIsNotRequiredTheLoadedFormShowsAtOnce) {
  UseDevice("FR");
  // Only this flag is stored, so the launch still works out the country and the rules from the
  // French device, which would otherwise require acceptance.
  ZUBSave::SaveJsonObject(ZUB::Helpers::ZUBLegal::SAVE_KEY,
                          nlohmann::ordered_json{{"cTermsAndPrivacyAcceptanceRequired", false}});
  Launch();
  consent->SucceedUpdate();
  consent->SucceedLoad();

  EXPECT_EQ(consent->formShows, 1);
  EXPECT_TRUE(AdsStarted());
}

TEST_F(LegalConsent, NoFormLoadsWhenThePlatformDoesNotRequireConsent) {
  UseDevice("DE");
  // The double starts as Required with a form available. Changing the status alone shows that an
  // available form is not reason enough to load it.
  consent->status = ConsentStatus::NotRequired;
  Launch();
  consent->SucceedUpdate();

  EXPECT_EQ(consent->loads, 0);
  EXPECT_EQ(Sent("cGDPRUpdateConsSuccess"), 1);
}

TEST_F(LegalConsent, AFailedUpdateIsTriedOnceMoreThenTheAppGoesOnWithoutAForm) {
  UseDevice("DE");
  Launch();
  // The retry happens inside this call. Take empties the slot before it runs the callback, so the
  // second request can store its own callbacks there for the next FailUpdate to answer.
  consent->FailUpdate();
  ASSERT_EQ(consent->requests.size(), 2u) << "a second attempt";
  consent->FailUpdate();

  EXPECT_EQ(consent->requests.size(), 2u) << "two attempts per launch at most";
  EXPECT_EQ(Sent("cGDPRUpdateConsent"), 2);
  EXPECT_EQ(Sent("cGDPRUpdateConsFail"), 2);
  EXPECT_EQ(consent->loads, 0);
  // The retry repeats the request, not the launch, so the launch event is still counted once.
  EXPECT_EQ(Sent("cColdLaunch"), 1);
}

TEST_F(LegalConsent, AFailedLoadIsTriedOnceMoreThenNoFormShows) {
  UseDevice("DE");
  // With acceptance switched off, a missing form can only come from the failed loads and not from
  // terms that are still open.
  ZUBSave::SaveJsonObject(ZUB::Helpers::ZUBLegal::SAVE_KEY,
                          nlohmann::ordered_json{{"cTermsAndPrivacyAcceptanceRequired", false}});
  Launch();
  consent->SucceedUpdate();
  consent->FailLoad();
  ASSERT_EQ(consent->loads, 2);
  consent->FailLoad();

  EXPECT_EQ(consent->loads, 2);
  EXPECT_EQ(Sent("cGDPRLoadForm"), 2);
  EXPECT_EQ(Sent("cGDPRLoadFormFail"), 2);
  EXPECT_EQ(consent->formShows, 0);
  EXPECT_FALSE(Legal().AllowConsentFormToShow());
}

// A French launch that needs no acceptance, so the loaded form shows at once.
class LegalConsentShown : public LegalConsent {
 protected:
  // The ASSERT at the end leaves only this helper. A calling test records the failure but goes on
  // with its next line.
  void LaunchWithFormOnScreen() {
    UseDevice("FR");
    ZUBSave::SaveJsonObject(ZUB::Helpers::ZUBLegal::SAVE_KEY,
                            nlohmann::ordered_json{{"cTermsAndPrivacyAcceptanceRequired", false}});
    Launch();
    consent->SucceedUpdate();
    consent->SucceedLoad();
    ASSERT_EQ(consent->formShows, 1);
  }
};

// The end function dismisses the form on screen. The number is the expected count of response
// events and, when above zero, also means that the stored response flag is set.
struct SpentCase {
  const char* name;
  std::function<void(RecordingConsentPlatform&)> end;
  int responsesRecorded;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name;
// without it a failing case would be printed as raw bytes.
void PrintTo(const SpentCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LegalConsentSpent : public LegalConsentShown, public ::testing::WithParamInterface<SpentCase> {};

// A kept form would hold back the on-resume ad for the rest of the process.
TEST_P(LegalConsentSpent, AShownFormIsSpentWhetherOrNotItShowedOrItsAnswerWasStored) {
  LaunchWithFormOnScreen();
  EXPECT_TRUE(Legal().AllowConsentFormToShow()) << "the form on screen still holds back the on-resume ad";

  GetParam().end(*consent);

  EXPECT_FALSE(Legal().AllowConsentFormToShow());
  // FailShow passes an error to the dismiss callback, which gives 0 events and leaves the flag
  // false. Answer(Required) passes no error, which gives 1 event and sets the flag although the
  // status has not changed.
  EXPECT_EQ(Sent("cGDPRResponse"), GetParam().responsesRecorded);
  EXPECT_EQ(LegalData().cGDPRResponseRecorded, GetParam().responsesRecorded > 0);
  EXPECT_EQ(consent->formShows, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegalConsentSpent,
    ::testing::Values(SpentCase{"could not show", [](RecordingConsentPlatform& platform) { platform.FailShow(); }, 0},
                      SpentCase{"answered, the status stays required",
                                [](RecordingConsentPlatform& platform) { platform.Answer(ConsentStatus::Required); },
                                1}));

class LegalConsentAds : public LegalConsentShown {
 protected:
  // The ad doubles go in before the test body calls Launch, and they come out before the base
  // fixture is taken down.
  void SetUp() override {
    LegalConsentShown::SetUp();
    ads.Install();
  }
  void TearDown() override {
    ads.Uninstall();
    LegalConsentShown::TearDown();
  }
  TestDoubles::AdServiceDoubles ads;
};

TEST_F(LegalConsentAds, AnAnsweredFormTellsTheAnalyticsAndTheStartedMediatorAtOnce) {
  LaunchWithFormOnScreen();
  // The mediator is already started because this launch needs no acceptance. Finishing its
  // initialization here leaves one recorded consent value, false, to compare with the one after
  // the answer.
  ads.mediation->FinishInitialization();
  ASSERT_EQ(ads.mediation->userConsents, std::vector<bool>{false}) << "nothing granted before the answer";
  // Dropping the calls made during the launch leaves only the signal caused by the answer to be
  // counted below.
  services.log->calls.clear();

  // In the IAB consent string, character n stands for purpose n, so 1111 grants purposes 1 to 4.
  // It has to be stored before Answer, since the new consent is read while the form is being
  // dismissed.
  quietNative->state().defSharedPrefs["IABTCF_PurposeConsents"] = std::string("1111");
  consent->Answer();

  const auto signals = services.log->Of("analytics", "SetAllowAdPersonalizationSignals");
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].value, "true") << "purposes 1 and 4 are now granted";
  EXPECT_EQ(ads.mediation->userConsents, (std::vector<bool>{false, true}));
}

TEST_F(LegalConsent, APacificUsFirstLaunchWaitsForTheAcceptButtonBeforeAnyAdService) {
  // Country and zone decide together: PST requires acceptance here, while EST in the next test
  // does not, though both devices are in the US.
  UseDevice("US", "PST");
  Launch();

  EXPECT_EQ(LegalData().cGDPRAppliesString, "NO");
  EXPECT_TRUE(LegalData().cTermsAndPrivacyAcceptanceRequired);
  EXPECT_TRUE(consent->requests.empty()) << "no consent rules here";
  EXPECT_FALSE(AdsStarted());
  EXPECT_FALSE(lifecycle->initAdSDKsForAppExecuted());

  Focus(true);
  EXPECT_EQ(PopupShown(), "TermsAndPrivacy");
  EXPECT_FALSE(AdsStarted()) << "the notice is up, not yet accepted";

  // The notice comes back at every focus gain until it is accepted.
  Focus(false);
  Focus(true);
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 2);

  Legal().TermsAndPrivacyContinueTapped();
  EXPECT_EQ(Sent("cTermsAndPrivacyAccepted"), 1);
  EXPECT_TRUE(lifecycle->initAdSDKsForAppExecuted());
  Focus(false);
  Focus(true);
  EXPECT_EQ(Sent("cInitAdSDKsForApp"), 1) << "started once, at the accept";
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 2) << "no notice once accepted";
}

TEST_F(LegalConsent, AUsFirstLaunchOutsideThePacificZoneNeedsNoAcceptance) {
  UseDevice("US", "EST");
  Launch();

  EXPECT_FALSE(LegalData().cTermsAndPrivacyAcceptanceRequired);
  EXPECT_FALSE(Saved().cTermsAndPrivacyAcceptanceRequired) << "saved at once";
  EXPECT_TRUE(AdsStarted()) << "the ad services start at launch";
  Focus(true);
  EXPECT_EQ(PopupShown(), "");
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 0);
}

TEST_F(LegalConsent, TheCountryAndTheRulesAreFixedAtTheFirstLaunch) {
  UseDevice("FR");
  Launch();
  EXPECT_EQ(Saved().cDeviceGeoForConsent, "FR");
  Focus(false);

  // On a first launch this device would get US, no consent rules and no required acceptance, so
  // all three checks below would fail if the second launch worked them out again.
  UseDevice("US", "EST");
  Launch();
  EXPECT_EQ(LegalData().cDeviceGeoForConsent, "FR") << "the device moved; the stored country stays";
  EXPECT_EQ(LegalData().cGDPRAppliesString, "YES");
  EXPECT_TRUE(LegalData().cTermsAndPrivacyAcceptanceRequired);
}

TEST_F(LegalConsent, ADeviceWithoutACountryHasNoRulesButWaitsForTheTerms) {
  // The zone keeps its default, EST, so that zone lifts the acceptance only together with the US
  // country. A missing country is stored as empty text.
  UseDevice(std::nullopt);
  Launch();

  EXPECT_EQ(LegalData().cDeviceGeoForConsent, "");
  EXPECT_EQ(LegalData().cGDPRAppliesString, "NO");
  EXPECT_FALSE(AdsStarted());
  Focus(true);
  EXPECT_EQ(PopupShown(), "TermsAndPrivacy");
}

TEST_F(LegalConsent, WithoutAPopupManagerTheNoticeCountsAsNotShown) {
  // This has to come before Launch, because the scene set-up reads the flag while it builds the
  // scene.
  withPopupManager = false;
  UseDevice("US", "PST");
  Launch();
  Focus(true);

  // The flag and the event depend on the popup really going up. With nothing to accept, the ads
  // stay blocked as well.
  EXPECT_FALSE(LegalData().cTermsAndPrivacyNoticeShown);
  EXPECT_EQ(Sent("cTermsAndPrivacyShown"), 0);
  EXPECT_FALSE(AdsStarted());
}

TEST_F(LegalConsent, TheTrackingLimitIsReadAtInitAndEveryFocusGainAndAFailureIsReported) {
  advertisingId->limited = true;
  Launch();
  EXPECT_TRUE(LegalData().cLimitAdTrackingEnabled);
  EXPECT_EQ(LegalData().cAdIdAuthStatus, "android");
  EXPECT_EQ(Sent("cRefreshAdIdExc"), 0);

  advertisingId->error = "service unavailable";
  // The SDK writes its log lines only in developer mode, so the exact line checked below needs it
  // switched on before the failing read.
  SetDevMode(true);
  Focus(true);
  EXPECT_EQ(Sent("cRefreshAdIdExc"), 1);
  EXPECT_TRUE(LegalData().cLimitAdTrackingEnabled) << "a failed read keeps the last flag";
  EXPECT_EQ(SdkLogCount("[ZUBLegal.cpp] - RefreshAdIdAuthStatus Exception: service unavailable"), 1);
}

TEST_F(LegalConsent, TheLifecycleTellsTheAnalyticsAndTheAdServicesWhatTheConsentAllows) {
  UseDevice("DE");
  // The first character grants purpose 1 and the fourth withholds purpose 4, so the two services
  // have to be told different things.
  quietNative->state().defSharedPrefs["IABTCF_PurposeConsents"] = std::string("1000");
  ZUBSave::SaveJsonObject(ZUB::Helpers::ZUBLegal::SAVE_KEY,
                          nlohmann::ordered_json{{"cTermsAndPrivacyAcceptanceRequired", false}});
  Launch();

  // Both values in this test are false but mean opposite things: here the user is not anonymised,
  // while below personalised ads are not allowed.
  EXPECT_EQ(services.log->Of("attribution", "AnonymizeUser").at(0).value, "false") << "purpose 1 is granted";
  const auto signals = services.log->Of("analytics", "SetAllowAdPersonalizationSignals");
  ASSERT_FALSE(signals.empty());
  // The last signal is the one that stands, as a launch may send more than one.
  EXPECT_EQ(signals.back().value, "false") << "purpose 4 is not granted";
}

}  // namespace
}  // namespace LegalTests
