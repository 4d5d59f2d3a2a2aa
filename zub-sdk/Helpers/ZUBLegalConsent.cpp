// The consent-form flow where the rules apply (update, load, show, each platform call tried
// twice per launch at most) and the developer log of what the platform recorded.
#include <array>
#include <optional>

#include "services/Ads/AdMediationService.h"
#include "services/Consent/ConsentPlatform.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLegalInternal.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace ZUB::Helpers {

using namespace LegalDetail;

namespace {

// Counts the first try too: a failure with the counter at 1 starts a second call, and a failure at
// 2 ends the retries. Update and load have separate counters.
constexpr int kAttemptsPerLaunch = 2;

// Integer and string keys are kept in separate lists because Android's shared preferences throw
// when a value is read as another type. A new key must go into the list that matches how it is
// stored.
constexpr std::array kIntKeys{"IABTCF_CmpSdkID",     "IABTCF_CmpSdkVersion",       "IABTCF_PolicyVersion",
                              "IABTCF_gdprApplies",  "IABTCF_PurposeOneTreatment", "IABTCF_UseNonStandardStacks"};
constexpr std::array kStringKeys{"IABTCF_PublisherCC",
                                 "IABTCF_TCString",
                                 "IABTCF_VendorConsents",
                                 "IABTCF_VendorLegitimateInterests",
                                 "IABTCF_PurposeConsents",
                                 "IABTCF_PurposeLegitimateInterests",
                                 "IABTCF_SpecialFeaturesOptIns",
                                 "IABTCF_PublisherConsent",
                                 "IABTCF_PublisherLegitimateInterests",
                                 "IABTCF_PublisherCustomPurposesConsents",
                                 "IABTCF_PublisherCustomPurposesLegitimateInterests"};
// Keys of the older first-generation IAB framework, which are only logged here; the answers in
// ZUBLegal.cpp read the IABTCF keys alone. IABConsent_CMPPresent is a boolean and is therefore
// read on its own in LogUMPConsentStatus.
constexpr std::array kOlderStringKeys{"IABConsent_SubjectToGDPR", "IABConsent_ConsentString",
                                      "IABConsent_ParsedPurposeConsents", "IABConsent_ParsedVendorConsents"};

const char* StatusText(Services::ConsentStatus status) {
  switch (status) {
    case Services::ConsentStatus::Unknown: return "UNKNOWN";
    case Services::ConsentStatus::NotRequired: return "NOT_REQUIRED";
    case Services::ConsentStatus::Required: return "REQUIRED";
    case Services::ConsentStatus::Obtained: return "OBTAINED";
  }
  // Reached only by a value outside the four named ones. The switch has no default, so a compiler
  // can warn when a new status is added without a text.
  return "error, other";
}

void Send(const char* event) { ZUBAnalytics::Shared().SendEvent(event); }

}  // namespace

// Starts the chain: a successful update leads to OnConsentInfoUpdated, which may load a form,
// which is shown at once or after the terms are accepted. Outside the consent countries nothing is
// sent to the platform.
void ZUBLegal::UpdateConsentStatusAndFormsIfApplicable() {
  if (Data.cGDPRAppliesString != "YES") return;
  Log("UpdateConsentStatusAndFormsIfApplicable()");
  Send("cGDPRUpdateConsent");
  _consentInfoUpdateAttempts += 1;
  // A form from an earlier update is dropped first, so it cannot be shown while the new status is
  // still on its way.
  _consentForm.reset();
  _consentFormShown = false;
  Services::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  // Answers for an earlier process (or a destroyed service) are dropped.
  const int epoch = _processEpoch;
  // The callbacks capture the epoch by value and reach the service through _shared, not through a
  // captured this, so an answer that comes after the object is gone touches no freed memory.
  Services::Consent().RequestConsentInfoUpdate(
      parameters,
      [epoch] {
        if (epoch == _processEpoch && _shared) _shared->OnConsentInfoUpdated();
      },
      [epoch](Services::ConsentFormError error) {
        if (epoch == _processEpoch && _shared) _shared->OnConsentInfoUpdateFailed(error.message);
      });
}

void ZUBLegal::OnConsentInfoUpdateFailed(const std::string& message) {
  Log("Consent information update failed: " + message);
  Send("cGDPRUpdateConsFail");
  LogUMPConsentStatus();
  // The counter is raised at the start of each update, so this check sees the try that just
  // failed. It limits only the retry; a direct call to the update is not held back by it.
  if (_consentInfoUpdateAttempts < kAttemptsPerLaunch) UpdateConsentStatusAndFormsIfApplicable();
}

void ZUBLegal::OnConsentInfoUpdated() {
  Log("Consent information updated");
  Send("cGDPRUpdateConsSuccess");
  LogUMPConsentStatus();
  const auto& platform = Services::Consent();
  // Any status other than Required ends the flow here: with Obtained or NotRequired there is no
  // question left to ask.
  if (platform.GetConsentStatus() == Services::ConsentStatus::Required && platform.IsConsentFormAvailable())
    LoadConsentForm();
}

void ZUBLegal::LoadConsentForm() {
  Log("loadConsentForm()");
  Send("cGDPRLoadForm");
  // Counted before the call, so that a failure reported during the call itself already sees this
  // attempt.
  _consentFormLoadAttempts += 1;
  const int epoch = _processEpoch;
  Services::Consent().LoadConsentForm(
      [epoch](std::shared_ptr<Services::ConsentForm> form) {
        if (epoch == _processEpoch && _shared) _shared->OnConsentFormLoaded(std::move(form));
      },
      [epoch](Services::ConsentFormError error) {
        if (epoch == _processEpoch && _shared) _shared->OnConsentFormLoadFailed(error.message);
      });
}

void ZUBLegal::OnConsentFormLoaded(std::shared_ptr<Services::ConsentForm> form) {
  // A success without a form is handled as a failed load, so it uses the same retry limit and no
  // null form is stored.
  if (!form) {
    OnConsentFormLoadFailed("the platform loaded no form");
    return;
  }
  Log("Consent form loaded");
  Send("cGDPRLoadFormSuccess");
  _consentForm = std::move(form);
  _consentFormShown = false;
  // May show nothing yet: if the terms are still open, the form stays in _consentForm and
  // TermsAndPrivacyContinueTapped asks again.
  ShowConsentFormIfAvailableAndRequired();
}

void ZUBLegal::OnConsentFormLoadFailed(const std::string& message) {
  Log("Consent form failed to load: " + message);
  Send("cGDPRLoadFormFail");
  if (_consentFormLoadAttempts < kAttemptsPerLaunch) LoadConsentForm();
}

bool ZUBLegal::AllowConsentFormToShow() const {
  // The stored rule and the loaded form are checked first, so the platform is asked only when
  // there is a form to show.
  if (Data.cGDPRAppliesString != "YES" || !_consentForm) return false;
  const auto& platform = Services::Consent();
  if (!platform.IsConsentFormAvailable() || platform.GetConsentStatus() != Services::ConsentStatus::Required)
    return false;
  // The terms come before the consent form, so two legal dialogs do not compete. This is the same
  // condition as TermsAcceptancePending being false.
  return !Data.cTermsAndPrivacyAcceptanceRequired || Data.cTermsAndPrivacyAccepted;
}

void ZUBLegal::ShowConsentFormIfAvailableAndRequired() {
  // A loaded form is shown once: the terms' accept and the load may both ask.
  if (_consentFormShown || !AllowConsentFormToShow()) return;
  Log("ShowConsentFormIfAvailableAndRequired()");
  Send("cGDPRFormShown");
  Data.cGDPRFormShown = true;
  // Set before Show, so another request made while the form is opening or open does not show it
  // twice.
  _consentFormShown = true;
  const int epoch = _processEpoch;
  // The local copy keeps the form alive through Show. The callback resets _consentForm, and if it
  // ran inside Show the object could otherwise be destroyed while its own method is still running.
  const std::shared_ptr<Services::ConsentForm> form = _consentForm;
  form->Show([epoch](std::optional<Services::ConsentFormError> error) {
    if (epoch != _processEpoch || !_shared) return;
    // A shown form is spent, answered or not: kept, it would hold back the on-resume ad for
    // the rest of the process whenever the status stays "required".
    _shared->_consentForm.reset();
    if (error) {
      // A form that never showed is no answer.
      Log("Consent form could not show: " + error->message);
      return;
    }
    _shared->OnConsentFormDismissed();
  });
}

// Reached only when the form closed without an error. It passes the new answer to analytics and to
// the ad mediator, which both take it from GDPRNotApplicableOrConsentGrantedForAds.
void ZUBLegal::OnConsentFormDismissed() {
  Log("Consent form dismissed");
  Send("cGDPRResponse");
  Data.cGDPRResponseRecorded = true;
  Data.cGDPRResponseRecordedTimestamp = ZUBUtilities::NOW_MILLI();
  LogUMPConsentStatus();
  // The answer counts from now, not from the next launch.
  SetFirebaseAllowAdsPersonalization();
  // HasShared is asked first, so Shared() is called only when the helper already exists. A
  // mediator that is not initialised gets no consent value from here.
  if (ZUBAdHelper::HasShared() && ZUBAdHelper::Shared().mediatorInitialized)
    Services::AdMediation().SetHasUserConsent(GDPRNotApplicableOrConsentGrantedForAds());
}

void ZUBLegal::LogUMPConsentStatus() const {
  // Leaves before any preference is read, so the many lookups below happen only with debug logs
  // on.
  if (!ZUBDebug::SHOW_DEBUG_LOGS()) return;
  Log(std::string("UMP ConsentStatus: ") + StatusText(Services::Consent().GetConsentStatus()));
  // The default -1 makes a missing key visible: a stored IABTCF_gdprApplies of 0 is an answer, -1
  // means nothing was written. For strings "zub_null" does the same, setting a missing key apart
  // from an empty one.
  for (const char* key : kIntKeys)
    Log(std::string("UMP IAB ") + key + ": " + std::to_string(NativeMisc::DefSharedPrefInt(key, -1)));
  for (const char* key : kStringKeys) Log(std::string("UMP IAB ") + key + ": " + NativeMisc::DefSharedPrefString(key, "zub_null"));
  Log(std::string("UMP IAB IABConsent_CMPPresent: ") +
      ZUBDebug::TrueFalse(NativeMisc::DefSharedPrefBool("IABConsent_CMPPresent", false)));
  for (const char* key : kOlderStringKeys)
    Log(std::string("UMP IAB ") + key + ": " + NativeMisc::DefSharedPrefString(key, "zub_null"));
}

}  // namespace ZUB::Helpers
