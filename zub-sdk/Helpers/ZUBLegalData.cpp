// The legal dialog: the data options by country, the California zip check, the data request
// and deletion with their typed challenges and their follow-ups, and do-not-sell.
#include "services/Attribution/AttributionService.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLegalInternal.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Helpers {

using namespace LegalDetail;
using Holder = Popups::LegalPopupHolder;
using Status = ZUBDataRequestStatus;

namespace {

// The typed text must equal this exactly, including case and spaces; nothing is trimmed before the
// comparison.
constexpr const char* kRequestChallenge = "XRWCVFKB RLCL";
constexpr const char* kDeleteChallenge = "FTZN GSAA EB NBUP";
constexpr int kDataRequestIdLength = 8;

void Send(const char* event) { ZUBAnalytics::Shared().SendEvent(event); }

// A "shown" event only for a popup that did show.
void ShowAndReport(Popups::PopupPtr Holder::*popup, const char* popupName, const char* shownEvent) {
  // Sends nothing when the manager or the popup is missing, so the event counts only popups handed
  // to the manager.
  if (ShowLegalPopup(popup, popupName)) Send(shownEvent);
}

// Five ASCII digits from 90000 to 96199. Read digit by digit: the text is the player's.
bool IsCaliforniaZipCode(const std::string& text) {
  // The fixed length also bounds the number: five digits give at most 99999, so the sum below
  // cannot overflow an int.
  if (text.size() != 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // For "94105" the value grows 9, 94, 941, 9410, 94105, which lies in the range; "96200" is
    // read just as well but falls outside it.
    value = value * 10 + (c - '0');
  }
  return value >= 90000 && value <= 96199;
}

// Where the data options exist: Brazil and the consent countries see the consent status,
// the US the do-not-sell choice; nobody else has any.
enum class DataRegime { Consent, DoNotSell, None };

// Combines the country the device reports now with the rule stored at the first launch, and the
// consent rule is tested first. A device that stored "YES" in "DE" and now reports "US" still gets
// the consent options, not the do-not-sell ones.
DataRegime DataRegimeNow(const ZUBLegal& legal) {
  const std::string geo = ZUBLegal::GetDeviceGeo();
  if (geo == "BR" || legal.Data.cGDPRAppliesString == "YES") return DataRegime::Consent;
  if (geo == "US") return DataRegime::DoNotSell;
  return DataRegime::None;
}

ParamDict DataRequestParams(const ZUBLegal& legal) {
  // Without a request id the ZUB_NULL constant is sent in its place, so the parameter is present
  // either way.
  ParamDict params{{"cDataRequestId", legal.Data.cDataRequestId.value_or(ZUBSDKConstants::ZUB_NULL)}};
  params.Merge(ZUBAnalytics::Shared().ZUBUserPropertyParamsForAppsFlyer());
  return params;
}

// Straight to the attribution client: none of the app profile's properties are added.
void SendToAttribution(const char* event, const ParamDict& params) {
  Services::Attribution().SendEvent(event, ZUBAnalytics::DictToAFParamDict(params));
}

}  // namespace

void ZUBLegal::ShowLegalDialog() {
  Send("cLegalTapped");
  const std::string geo = GetDeviceGeo();
  // These conditions must match the cases where DataRegimeNow gives a regime. If they drift apart,
  // the dialog with the data button could open for a player for whom LegalPopupDataTapped does
  // nothing.
  if (geo == "US" || geo == "BR" || Data.cGDPRAppliesString == "YES")
    ShowLegalPopup(&Holder::LegalPopupData, "LegalPopupData");
  else
    ShowLegalPopup(&Holder::LegalPopupNoData, "LegalPopupNoData");
}

void ZUBLegal::LegalPopupPrivacyTapped() { Send("cLegalPrivacyTapped"); }

void ZUBLegal::LegalPopupTermsTapped() { Send("cLegalTermsTapped"); }

// Consent countries go straight to the data options, while US players first pass the zip code
// question, which VerifyZipCode continues.
void ZUBLegal::LegalPopupDataTapped() {
  switch (DataRegimeNow(*this)) {
    case DataRegime::Consent: ShowAndReport(&Holder::LegalDataOptions, "LegalDataOptions", "cLegalDataShown"); break;
    case DataRegime::DoNotSell:
      ShowAndReport(&Holder::LegalZipCodeCheck, "LegalZipCodeCheck", "cLegalZipCodeCheckShown");
      break;
    case DataRegime::None: break;
  }
}

void ZUBLegal::VerifyZipCode() {
  // The typed code is never logged, only whether it was valid.
  if (IsCaliforniaZipCode(Popups::PopupManager::GetInputField())) {
    Log("Valid California zip code");
    Send("cLegalDataValidZip");
    ShowAndReport(&Holder::LegalDataOptions, "LegalDataOptions", "cLegalDataShown");
  } else {
    Log("Invalid California zip code");
    Send("cLegalDataInvalidZip");
    ShowLegalPopup(&Holder::LegalDataOptions, "LegalDataOptions");
  }
}

// The stored status picks the popup, and tapping does not change it: the status moves on in
// RequestMyDataVerifyRequestChallenge and ResendPendingDataRequests.
void ZUBLegal::RequestMyDataTapped() {
  switch (Data.dataRequestStatus) {
    case Status::ZUB_DATA_REQUEST_STATUS_NEVER_REQUESTED:
      ShowAndReport(&Holder::RequestMyDataWarning, "RequestMyDataWarning", "cLegalDataReqWarnShown");
      return;
    case Status::ZUB_DATA_REQUEST_STATUS_REQUESTING:
      ShowAndReport(&Holder::RequestMyDataSending, "RequestMyDataSending", "cLegalDataRequestingShown");
      return;
    case Status::ZUB_DATA_REQUEST_STATUS_REQUESTED:
      ShowAndReport(&Holder::RequestMyDataRequested, "RequestMyDataRequested", "cLegalDataRequestedShown");
      return;
    case Status::ZUB_DATA_REQUEST_STATUS_READY:
      // Goes to the attribution client with the request id, unlike the other cases, whose events
      // pass through ZUBAnalytics without parameters.
      if (ShowLegalPopup(&Holder::RequestMyDataReady, "RequestMyDataReady"))
        SendToAttribution("cLegalDataReadyShown", DataRequestParams(*this));
      return;
  }
  // The status is loaded from storage as a number, so it can hold a value outside the four cases.
  // Such a value shows no popup and starts no request.
  Log("Problem determining data request status.");
}

void ZUBLegal::RequestMyDataWarningContinueTapped() {
  ShowAndReport(&Holder::RequestMyDataRequest, "RequestMyDataRequest", "cLegalDataRequestShown");
}

void ZUBLegal::RequestMyDataVerifyRequestChallenge() {
  const std::string text = Popups::PopupManager::GetInputField();
  Log("Text Entered: " + text);
  // A mismatch opens the same popup again and leaves the record untouched, so the player can try
  // as often as needed.
  if (text != kRequestChallenge) {
    Log("Didn't Match");
    ShowAndReport(&Holder::RequestMyDataRequest, "RequestMyDataRequest", "cLegalDataRequestShown");
    return;
  }
  Log("Text Entered Matched");
  // Status, time and id are set together before the save, so that a later resend carries the same
  // id and the waiting time counts from this moment.
  Data.dataRequestStatus = Status::ZUB_DATA_REQUEST_STATUS_REQUESTING;
  Data.dataRequestedTimestamp = ZUBUtilities::NOW_MILLI();
  Data.cDataRequestId = ZUBUtilities::RandomStringWithLength(kDataRequestIdLength);
  // Saved before sending: a stop before the send is caught up at the next focus gain.
  SaveData();
  SendDataRequestToAttribution();
  // Follows the send, so REQUESTING in the stored record means the send may not have happened. The
  // new status is only in memory until the next SaveData, for example at focus loss; a stop before
  // that leads to another send with the same id.
  Data.dataRequestStatus = Status::ZUB_DATA_REQUEST_STATUS_REQUESTED;
  ZUBAnalytics::Shared().SendFirebaseEvent("cDataRequest", DataRequestParams(*this));
  ShowAndReport(&Holder::RequestMyDataSending, "RequestMyDataSending", "cLegalDataRequestingShown");
}

void ZUBLegal::DeleteMyDataTapped() {
  ShowAndReport(&Holder::DeleteMyDataWarning, "DeleteMyDataWarning", "cLegalDeleteWarningShown");
}

void ZUBLegal::DeleteMyDataContinueTapped() {
  ShowAndReport(&Holder::DeleteMyDataDelete, "DeleteMyDataDelete", "cLegalDeleteShown");
}

void ZUBLegal::DeleteMyDataVerifyDeleteChallenge() {
  const std::string text = Popups::PopupManager::GetInputField();
  Log("Text Entered: " + text);
  if (text != kDeleteChallenge) {
    Log("Didn't Match");
    ShowAndReport(&Holder::DeleteMyDataDelete, "DeleteMyDataDelete", "cLegalDeleteShown");
    return;
  }
  Log("Text Entered Matched");
  // The flag plays the part that REQUESTING plays for data requests: it is stored as true before
  // the send and cleared after it, and ResendPendingDataRequests repeats the send if it finds the
  // flag still set.
  Data.retryDeleteDataRequest = true;
  SaveData();
  SendDeleteRequestToAttribution();
  Data.retryDeleteDataRequest = false;
  ZUBAnalytics::Shared().SendFirebaseEvent("cDeleteDataRequest", {});
  // The app profile is asked to handle the deletion of its own data after the request has gone to
  // attribution. Without a profile the request itself still stands and the confirmation is shown.
  if (ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared())
    profile->HandleDeleteDataRequest();
  else
    Log("no app profile: its data deletion is not asked");
  ShowAndReport(&Holder::DeleteMyDataConfirm, "DeleteMyDataConfirm", "cLegalDeleteConfirmShown");
}

void ZUBLegal::DataOptionsTapped() {
  // Uses the same regime as LegalPopupDataTapped, evaluated afresh, so the status popup follows
  // the country reported at the time of this tap.
  switch (DataRegimeNow(*this)) {
    case DataRegime::Consent:
      ShowAndReport(&Holder::DataOptionsConsentStatus, "DataOptionsConsentStatus", "cLegalGDPRConsentStatusShown");
      break;
    case DataRegime::DoNotSell:
      ShowAndReport(&Holder::DataOptionsDoNotSellStatus, "DataOptionsDoNotSellStatus", "cLegalDoNotSellShown");
      break;
    case DataRegime::None: break;
  }
}

// The flag is saved before the profile hears of it, so that what the profile adjusts (the
// ad-personalization signal among them) reads the new choice.
void ZUBLegal::EnableDoNotSell() {
  Data.doNotSell = true;
  SaveData();
  if (ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) profile->EnableDoNotSell();
  Send("cLegalDoNotSellEnabled");
}

void ZUBLegal::DisableDoNotSell() {
  // Clearing the flag does not allow personalised ads by itself:
  // SetFirebaseAllowAdsPersonalization still needs the consent answer as well.
  Data.doNotSell = false;
  SaveData();
  if (ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) profile->DisableDoNotSell();
  Send("cLegalDoNotSellDisabled");
}

// Shared by the first send and the resend, so both build their parameters from the record as it is
// at that moment.
void ZUBLegal::SendDataRequestToAttribution() const { SendToAttribution("cDataRequest", DataRequestParams(*this)); }

// Carries the user properties but no request id, since the record keeps an id for data requests
// only.
void ZUBLegal::SendDeleteRequestToAttribution() const {
  SendToAttribution("cDeleteDataRequest", ZUBAnalytics::Shared().ZUBUserPropertyParamsForAppsFlyer());
}

// Runs at each focus gain and finishes what an earlier run left open. The changed statuses are not
// saved here; they reach storage with the next SaveData.
void ZUBLegal::ResendPendingDataRequests() {
  // Resending keeps the original id and timestamp, so the waiting time does not start again. It
  // comes before the readiness check, so a request left unsent for more than eight days is sent
  // and becomes ready in the same pass.
  if (Data.dataRequestStatus == Status::ZUB_DATA_REQUEST_STATUS_REQUESTING) {
    SendDataRequestToAttribution();
    Data.dataRequestStatus = Status::ZUB_DATA_REQUEST_STATUS_REQUESTED;
    ZUBAnalytics::Shared().SendFirebaseEvent("cDataRequest", DataRequestParams(*this));
  }
  if (Data.retryDeleteDataRequest) {
    SendDeleteRequestToAttribution();
    Data.retryDeleteDataRequest = false;
    ZUBAnalytics::Shared().SendFirebaseEvent("cDeleteDataRequest", {});
  }
  // A request made at 1,000,000,000 ms is ready from 1,691,200,000 ms on; one millisecond earlier
  // it is not. A timestamp of 0 means none was recorded and is excluded, because the time since 0
  // would pass the limit at once.
  if (Data.dataRequestedTimestamp != 0 && Data.dataRequestStatus == Status::ZUB_DATA_REQUEST_STATUS_REQUESTED &&
      ZUBUtilities::NOW_MILLI() - Data.dataRequestedTimestamp >= DATA_REQUEST_READY_AFTER_MS)
    Data.dataRequestStatus = Status::ZUB_DATA_REQUEST_STATUS_READY;
}

}  // namespace ZUB::Helpers
