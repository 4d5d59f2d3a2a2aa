#pragma once
// The player's legal state and the dialogs around it: which privacy regime applies (from the
// device's country, fixed at the first launch), whether the terms and privacy notice must be
// accepted before ads start and whether it was, what the consent platform recorded (read back
// from the IAB TCF v2 keys of the default shared preferences), the consent-form flow where the
// rules apply, the advertising-id tracking limit, and the data-request, data-deletion and
// do-not-sell dialogs of the legal menu.
//
// The rest of the SDK asks it whether ads may use personal data and whether attribution and
// analytics may run; the lifecycle calls it at start-up and at every focus change.
// Main thread only; the consent platform's callbacks arrive on the main thread.
//
// Sources: ZUBLegal.cpp (record, geo and rules, consent answers, terms), ZUBLegalConsent.cpp
// (the consent-form flow and its log), ZUBLegalData.cpp (data requests, deletion,
// do-not-sell and the focus follow-ups).
// Depends on: services (consent platform, advertising id, analytics, attribution), ZUBSave,
// ZUBAnalytics, ZUBUniquesBridge, ZUBLifecycle (InitAdSDKsForApp), ZUBUtilities, ZUBDebug,
// PopupManager (the legal popups and the input field).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "zub-helpers/Saving/JsonRecord.h"

namespace Services {
class ConsentForm;
}

namespace ZUB::Helpers {

enum class ZUBDataRequestStatus {
  ZUB_DATA_REQUEST_STATUS_NEVER_REQUESTED = 0,
  ZUB_DATA_REQUEST_STATUS_REQUESTING = 1,
  ZUB_DATA_REQUEST_STATUS_REQUESTED = 2,
  ZUB_DATA_REQUEST_STATUS_READY = 3,
};

class ZUBLegal : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBLegal";
  // The countries where the consent rules apply. Matching is exact and case-sensitive.
  static constexpr std::array<const char*, 36> CONSENT_REQUIRED_GEOS{
      "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
      "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO", "UK", "BR", "NC", "RE", "MQ"};
  // 8 full days: a data request is ready once this much passed since it was made.
  static constexpr int64_t DATA_REQUEST_READY_AFTER_MS = 691'200'000;

  struct PersistentData {
    bool cLimitAdTrackingEnabled = false;
    ZUBDataRequestStatus dataRequestStatus = ZUBDataRequestStatus::ZUB_DATA_REQUEST_STATUS_NEVER_REQUESTED;
    int64_t dataRequestedTimestamp = 0;
    std::optional<std::string> cDataRequestId;
    bool retryDeleteDataRequest = false;
    bool doNotSell = false;
    bool cTermsAndPrivacyAcceptanceRequired = true;
    bool cTermsAndPrivacyNoticeShown = false;
    bool cTermsAndPrivacyAccepted = false;
    int64_t cTermsAndPrivacyAcceptedTimestamp = 0;
    std::optional<std::string> cAdIdAuthStatus;
    std::string cAdIdAuthResponse = "android";
    int32_t cLTAdIdAuthShown = 0;
    std::string cDeviceGeoForConsent = "UNKNOWN";
    std::string cGDPRAppliesString = "UNKNOWN";
    bool cGDPRFormShown = false;
    bool cGDPRResponseRecorded = false;
    int64_t cGDPRResponseRecordedTimestamp = 0;
  };

  PersistentData Data;
  // The advertising id, "NotCollectedYet" until the developer tools fetch it.
  std::string AdID = "NotCollectedYet";

  ~ZUBLegal() override;
  static ZUBLegal& Shared();
  static bool HasShared() { return _shared != nullptr; }

  // --- start-up and focus (the lifecycle)
  void Init();
  void LoadData();
  void SaveData();
  void AssessConsentRequirements();
  void UpdateConsentStatusAndFormsIfApplicable();
  void HandleOnApplicationFocusTrue();
  void HandleOnApplicationFocusFalse();

  // --- answers
  // The network carrier's country from the native class, else the locale's; "" when neither.
  static std::string GetDeviceGeo();
  static bool IsConsentRequiredGeo(const std::string& geo);
  bool GDPRNotApplicableOrConsentGrantedForAds() const;
  bool GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics() const;
  // Purpose `purposeNum` (1-based) granted by consent or legitimate interest.
  bool ConsentOrLiGrantedForPurpose(int purposeNum) const;
  bool AllowConsentFormToShow() const;
  // The terms must still be accepted before ads start.
  bool TermsAcceptancePending() const;
  void SetFirebaseAllowAdsPersonalization();
  void RefreshAdIdAuthStatus();
  void LogUMPConsentStatus() const;

  // --- the terms and privacy notice (popup functions 1 to 3)
  void TermsAndPrivacyTermsTapped();
  void TermsAndPrivacyPrivacyTapped();
  void TermsAndPrivacyContinueTapped();
  void RequestAdIdAccessIfNotGDPR() {}
  void ATTResponseReceived(int /*status*/) {}

  // --- the legal dialog and its data options (popup functions 11 and up)
  void ShowLegalDialog();
  void LegalPopupPrivacyTapped();
  void LegalPopupTermsTapped();
  void LegalPopupDataTapped();
  void VerifyZipCode();
  void RequestMyDataTapped();
  void RequestMyDataWarningContinueTapped();
  void RequestMyDataVerifyRequestChallenge();
  void DeleteMyDataTapped();
  void DeleteMyDataContinueTapped();
  void DeleteMyDataVerifyDeleteChallenge();
  void DataOptionsTapped();
  void EnableDoNotSell();
  void DisableDoNotSell();

  // The local time zone's standard name ("PST", "UTC", "CET"), from the C library after
  // tzset(), unless a test set one.
  static std::string LocalTimeZoneStandardName();
  // Replaces the time zone's standard name; nullopt puts the C library's back. Tests only.
  static void SetTimeZoneNameForTests(std::optional<std::string> name);

  // Forgets that Init ran and the consent attempts, as in a fresh process; consent-platform
  // answers to an earlier process are dropped. Tests and tools only.
  static void ResetProcessState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadConsentForm();
  void ShowConsentFormIfAvailableAndRequired();
  void OnConsentInfoUpdated();
  void OnConsentInfoUpdateFailed(const std::string& message);
  void OnConsentFormLoaded(std::shared_ptr<Services::ConsentForm> form);
  void OnConsentFormLoadFailed(const std::string& message);
  void OnConsentFormDismissed();
  void ShowTermsAndPrivacyNotice();
  // The data-request follow-ups of every focus gain.
  void ResendPendingDataRequests();
  // "cDataRequest" / "cDeleteDataRequest" to the attribution service's client alone.
  void SendDataRequestToAttribution() const;
  void SendDeleteRequestToAttribution() const;

  static inline ZUBLegal* _shared = nullptr;
  static inline bool _isInitialized = false;
  // Bumped by ResetProcessState: a platform answer meant for an earlier process is dropped.
  static inline int _processEpoch = 0;
  int _consentInfoUpdateAttempts = 0;
  int _consentFormLoadAttempts = 0;
  std::shared_ptr<Services::ConsentForm> _consentForm;  // the loaded form
  bool _consentFormShown = false;                        // shown since it was loaded
};

// The status is stored as its number; an unknown number stays unknown (never a new request).
ZUB_JSON_RECORD(ZUBLegal::PersistentData, cLimitAdTrackingEnabled, dataRequestStatus, dataRequestedTimestamp,
                cDataRequestId, retryDeleteDataRequest, doNotSell, cTermsAndPrivacyAcceptanceRequired,
                cTermsAndPrivacyNoticeShown, cTermsAndPrivacyAccepted, cTermsAndPrivacyAcceptedTimestamp,
                cAdIdAuthStatus, cAdIdAuthResponse, cLTAdIdAuthShown, cDeviceGeoForConsent, cGDPRAppliesString,
                cGDPRFormShown, cGDPRResponseRecorded, cGDPRResponseRecordedTimestamp)

}  // namespace ZUB::Helpers
