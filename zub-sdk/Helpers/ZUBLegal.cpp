// The service and its record, the device's country and the rules, the consent answers, the
// tracking limit and the terms and privacy notice.
#include "zub-sdk/Helpers/ZUBLegal.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include "engine/platform/Log.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Device/AdvertisingId.h"
#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegalInternal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Helpers {

namespace LegalDetail {

// Asks LogCWanted before calling LogC, so an unwanted message goes no further than this check. The
// three ZUBLegal sources share this helper, and its lines carry the tag ZUBLegal.cpp whichever of
// them logs.
void Log(const std::string& message) {
  if (ZUBDebug::LogCWanted()) ZUBDebug::LogC(message, "", "ZUBLegal.cpp");
}

// Takes a pointer to a member of LegalPopupHolder, so the caller names the popup's field and the
// lookup happens here, once a manager is known to exist. False means nothing was shown; callers
// use that to hold back their "shown" flags and events.
bool ShowLegalPopup(Popups::PopupPtr Popups::LegalPopupHolder::*popup, const char* popupName) {
  Popups::PopupManager* manager = Popups::PopupManager::Main();
  if (!manager) {
    Engine::Log::Warning(std::string("[ZUBLegal] - no popup manager: ") + popupName + " is not shown");
    return false;
  }
  const Popups::PopupPtr shown = manager->LegalPopups.*popup;
  if (!shown) {
    Engine::Log::Warning(std::string("[ZUBLegal] - the legal popup ") + popupName + " is not set: it is not shown");
    return false;
  }
  manager->ShowPopup(shown);
  return true;
}

}  // namespace LegalDetail

using namespace LegalDetail;

namespace {

// A function-local static that is built on first use. It is returned by reference, so
// SetTimeZoneNameForTests writes the same optional that LocalTimeZoneStandardName reads.
std::optional<std::string>& TimeZoneNameOverride() {
  static std::optional<std::string> name;
  return name;
}

// In the IAB TCF list, purpose 1 is storing or reading information on the device and purpose 4 is
// personalised advertising. Both must be granted, though each may rest on a different basis,
// consent or legitimate interest.
bool Purposes1And4Granted(const ZUBLegal& legal) {
  return legal.ConsentOrLiGrantedForPurpose(1) && legal.ConsentOrLiGrantedForPurpose(4);
}

}  // namespace

// --- service

ZUBLegal& ZUBLegal::Shared() { return SharedOnLifecycleObject(_shared, "ZUBLegal", "the record lives in memory only"); }

// Clears the shared pointer only when it names this object, so destroying a second instance leaves
// the registered one in place.
ZUBLegal::~ZUBLegal() {
  if (_shared == this) _shared = nullptr;
}

// The first instance to awake becomes the shared one; a later one does not replace it.
void ZUBLegal::Awake() {
  if (!_shared) _shared = this;
}

void ZUBLegal::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

void ZUBLegal::ResetProcessState() {
  _isInitialized = false;
  // Raised before the early return, so platform callbacks still under way are dropped even when no
  // service exists at this moment.
  ++_processEpoch;
  if (!_shared) return;
  _shared->_consentInfoUpdateAttempts = 0;
  _shared->_consentFormLoadAttempts = 0;
  _shared->_consentForm.reset();
  _shared->_consentFormShown = false;
}

// Runs once per process. The order matters: LoadData does nothing once _isInitialized is set, so
// the flag comes after it, and the tracking limit is refreshed last so that the stored value
// cannot overwrite the fresh one.
void ZUBLegal::Init() {
  if (_isInitialized) return;
  Log("Init");
  Data = PersistentData{};
  LoadData();
  _isInitialized = true;
  RefreshAdIdAuthStatus();
}

void ZUBLegal::LoadData() {
  // After Init the record in memory is the newer one, and loading again would overwrite changes
  // that are not saved yet.
  if (_isInitialized) return;
  Saving::MergeSavedRecord(SAVE_KEY, Data);
}

void ZUBLegal::SaveData() { Saving::SaveRecord(SAVE_KEY, Data); }

void ZUBLegal::HandleOnApplicationFocusFalse() {
  Log("HandleOnApplicationFocusFalse()");
  SaveData();
}

// --- the device's country and the rules

bool ZUBLegal::IsConsentRequiredGeo(const std::string& geo) {
  // Compares whole strings, so "de" or an empty country matches no entry and counts as outside the
  // consent rules.
  return std::any_of(CONSENT_REQUIRED_GEOS.begin(), CONSENT_REQUIRED_GEOS.end(),
                     [&](const char* code) { return geo == code; });
}

std::string ZUBLegal::GetDeviceGeo() {
  // A native call without a result is treated like an empty answer, and the next source is tried.
  const std::string carrier = NativeMisc::CallString("nativeGetCarrierGeo").value_or("");
  if (!carrier.empty()) {
    Log("GetDeviceGeo() obtained from carrier: " + carrier);
    return carrier;
  }
  const std::string locale = NativeMisc::CallString("nativeGetLocaleGeo").value_or("");
  if (!locale.empty()) {
    Log("GetDeviceGeo() obtained from Locale: " + locale);
    return locale;
  }
  Log("GetDeviceGeo() UNAVAILABLE from carrier or locale");
  return "";
}

std::string ZUBLegal::LocalTimeZoneStandardName() {
  if (TimeZoneNameOverride()) return *TimeZoneNameOverride();
  ::tzset();
  // tzname[0] is the name outside daylight saving time, so a Pacific device still gives "PST" in
  // summer. The null check is needed because a std::string must not be built from a null pointer.
  return ::tzname[0] ? std::string(::tzname[0]) : std::string();
}

void ZUBLegal::SetTimeZoneNameForTests(std::optional<std::string> name) { TimeZoneNameOverride() = std::move(name); }

void ZUBLegal::AssessConsentRequirements() {
  Log("AssessConsentRequirements()");
  bool changed = false;
  // "UNKNOWN" marks a value that was never assessed. Once replaced, the country and the rule
  // derived from it stay fixed across launches: a first launch in "DE" stores "YES" and keeps it
  // when the player travels.
  if (Data.cDeviceGeoForConsent == "UNKNOWN") {
    Data.cDeviceGeoForConsent = GetDeviceGeo();
    changed = true;
  }
  if (Data.cGDPRAppliesString == "UNKNOWN") {
    Data.cGDPRAppliesString = IsConsentRequiredGeo(Data.cDeviceGeoForConsent) ? "YES" : "NO";
    Log("GDPR applies set to: " + Data.cGDPRAppliesString);
    changed = true;
  }
  const std::string zone = LocalTimeZoneStandardName();
  Log("cGDPRApplies: " + Data.cGDPRAppliesString + ", DeviceGeo " + Data.cDeviceGeoForConsent);
  Log("Local time zone standard name: " + zone);
  // The requirement is rewritten only in this case; elsewhere it keeps its stored value, which
  // starts as true. This branch saves in any event, which also covers a country or rule set above.
  if (Data.cDeviceGeoForConsent == "US" && zone != "PST") {
    // US players outside the Pacific zone are asked anew at every launch.
    if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared())
      Data.cTermsAndPrivacyAcceptanceRequired = profile->SHOW_USA_TC_OUTSIDE_OF_CALI();
    else
      Log("no app profile: the terms acceptance requirement keeps its stored value");
    SaveData();
  } else if (changed) {
    SaveData();
  }
}

// --- answers

bool ZUBLegal::ConsentOrLiGrantedForPurpose(int purposeNum) const {
  if (purposeNum < 1) return false;
  const std::string consents = NativeMisc::DefSharedPrefString("IABTCF_PurposeConsents", "0");
  const std::string interests = NativeMisc::DefSharedPrefString("IABTCF_PurposeLegitimateInterests", "0");
  // Character 0 stands for purpose 1. With "1001", purposes 1 and 4 are granted; with the default
  // "0", purpose 4 would be index 3, past the end, and counts as not granted.
  const auto at = static_cast<std::size_t>(purposeNum - 1);
  const bool consented = at < consents.size() && consents[at] == '1';
  return consented || (at < interests.size() && interests[at] == '1');
}

bool ZUBLegal::GDPRNotApplicableOrConsentGrantedForAds() const {
  if (Data.cGDPRAppliesString == "NO") return true;
  // Until the country has been assessed the answer is no, so personal data is not used on a guess.
  if (Data.cGDPRAppliesString == "UNKNOWN") return false;
  return Purposes1And4Granted(*this);
}

bool ZUBLegal::GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics() const {
  if (Data.cGDPRAppliesString == "NO") return true;
  if (Data.cGDPRAppliesString == "UNKNOWN") return false;
  // Needs purpose 1 alone, so it can differ from the ads answer: with consents "1000" and no
  // legitimate interests, attribution and analytics may run while personalised ads may not.
  return ConsentOrLiGrantedForPurpose(1);
}

bool ZUBLegal::TermsAcceptancePending() const {
  return Data.cTermsAndPrivacyAcceptanceRequired && !Data.cTermsAndPrivacyAccepted;
}

void ZUBLegal::SetFirebaseAllowAdsPersonalization() {
  auto& analytics = Services::Analytics();
  // Nothing is queued here, so the signal has to be set by another call once the platform is
  // ready.
  if (!analytics.IsReady()) {
    Log("SetFirebaseAllowAdsPersonalization(): the analytics platform is not ready yet");
    return;
  }
  // Do-not-sell wins over the consent answer: either one alone is enough to turn personalisation
  // off.
  const bool allowed = GDPRNotApplicableOrConsentGrantedForAds() && !Data.doNotSell;
  Log(std::string("SetFirebaseAllowAdsPersonalization: ") + ZUBDebug::TrueFalse(allowed));
  analytics.SetAllowAdPersonalizationSignals(allowed);
}

void ZUBLegal::RefreshAdIdAuthStatus() {
  std::string error;
  bool limited = false;
  try {
    limited = Services::AdvertisingId().IsLimitAdTrackingEnabled(error);
  } catch (const std::exception& thrown) {
    error = thrown.what();
    // An empty error means success below, so an exception without text must be given one.
    if (error.empty()) error = "unknown error";
  }
  // After a failure the earlier tracking limit stays as it was instead of falling back to false.
  if (error.empty()) {
    Data.cLimitAdTrackingEnabled = limited;
  } else {
    Log("RefreshAdIdAuthStatus Exception: " + error);
    ZUBAnalytics::Shared().SendEvent("cRefreshAdIdExc");
  }
  Data.cAdIdAuthStatus = "android";
}

// --- focus and the terms and privacy notice

void ZUBLegal::HandleOnApplicationFocusTrue() {
  // While the terms are pending, each focus gain shows the notice again and the ad services are
  // not started from here; TermsAndPrivacyContinueTapped starts them.
  if (TermsAcceptancePending()) {
    ShowTermsAndPrivacyNotice();
  } else if (ZUBLifecycle* lifecycle = ZUBLifecycle::Shared()) {
    lifecycle->InitAdSDKsForApp();
  } else {
    Log("no lifecycle: the ad services cannot start");
  }
  RefreshAdIdAuthStatus();
  ResendPendingDataRequests();
}

void ZUBLegal::ShowTermsAndPrivacyNotice() {
  if (!ShowLegalPopup(&Popups::LegalPopupHolder::TermsAndPrivacy, "TermsAndPrivacy")) return;
  Data.cTermsAndPrivacyNoticeShown = true;
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cTermsAndPrivacyShown");
}

void ZUBLegal::TermsAndPrivacyTermsTapped() { ZUBAnalytics::Shared().SendEvent("cTermsClicked"); }

void ZUBLegal::TermsAndPrivacyPrivacyTapped() { ZUBAnalytics::Shared().SendEvent("cPrivacyClicked"); }

void ZUBLegal::TermsAndPrivacyContinueTapped() {
  Data.cTermsAndPrivacyAccepted = true;
  Data.cTermsAndPrivacyAcceptedTimestamp = ZUBUtilities::NOW_MILLI();
  // The acceptance is stored before the ad services start and the consent form is tried, since
  // TermsAcceptancePending and AllowConsentFormToShow both read it.
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cTermsAndPrivacyAccepted");
  if (ZUBLifecycle* lifecycle = ZUBLifecycle::Shared())
    lifecycle->InitAdSDKsForApp();
  else
    Log("no lifecycle: the ad services cannot start");
  // A form that loaded while the terms were open waited only for this.
  ShowConsentFormIfAvailableAndRequired();
}

}  // namespace ZUB::Helpers
