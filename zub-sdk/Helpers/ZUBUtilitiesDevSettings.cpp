// The developer switches (ads mode, mediator, test tag), the consent overview and the support
// message.
#include <optional>
#include <string>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"
#include "zub-sdk/Popups/PopupInputField.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Helpers {
namespace {

using Saving::ZUBSave;
using ZUBSDKConstants::ZUB_NULL;

}  // namespace

// --- ads mode and mediator

Popups::PopupPtr DevPopups::ChangeAdModePopup() {
  return Menu("ChangeAdMode", "Change Ad Mode", std::string("Current Ad Mode: ") + AdsModeName(ZUBDebug::ADS_MODE()),
              {"AppDefault", "ForceOn", "ForceOff", "Cancel"}, ZUBUtilitiesZUBFunctions::ChangeAdModePopupButtonClicked);
}

void ZUBUtilities::ChangeAdMode() { DevPopups::Show(DevPopups::ChangeAdModePopup()); }

void ZUBUtilities::ChangeAdModePopupButtonClicked(int btnIndex) {
  constexpr ZUBDebug::AdsMode modes[] = {ZUBDebug::AdsMode::AppDefault, ZUBDebug::AdsMode::ForceOn,
                                         ZUBDebug::AdsMode::ForceOff};
  if (btnIndex < 0 || btnIndex >= 3) return;
  ZUBSave::SaveInt("zubAdsMode", static_cast<int32_t>(modes[btnIndex]));
}

Popups::PopupPtr DevPopups::ChangeMediatorPopup() {
  return Menu("ChangeMediator", "Change Mediator", "Current Mediator: " + ZUBAdHelper::Shared().mediator,
              {"AppDefault", "APPLOVIN", "AdMob [DEPREC]", "Cancel"},
              ZUBUtilitiesZUBFunctions::ChangeMediatorPopupButtonClicked);
}

void ZUBUtilities::ChangeMediator() { DevPopups::Show(DevPopups::ChangeMediatorPopup()); }

void ZUBUtilities::ChangeMediatorPopupButtonClicked(int btnIndex) {
  constexpr const char* mediators[] = {"AppDefault", "APPLOVIN", "ADMOB"};
  if (btnIndex < 0 || btnIndex >= 3) return;
  ZUBSave::SaveString("zubDevMediator", mediators[btnIndex]);
}

// --- test tag

Popups::PopupPtr DevPopups::ChangeTestTagPopup() {
  auto popup = Menu("ChangeTestTag", "Change Test Tag",
                    "<b>Current zubTestTag:</b> \n" + ZUBAnalytics::Shared().Data.zubTestTag.value_or("") + "\n",
                    {"Change Test Tag"}, ZUBUtilitiesZUBFunctions::ChangeTestTagButtonClicked);
  popup->IncludeInputField = true;
  popup->InputKeyboardType = Popups::KeyboardType::Standard;
  Popups::PopupButtonData cancel;
  cancel.ButtonText = "Cancel";
  popup->Buttons.push_back(cancel);
  return popup;
}

void ZUBUtilities::ShowChangeTestTagPopUp() { DevPopups::Show(DevPopups::ChangeTestTagPopup()); }

void ZUBUtilities::ChangeTestTagButtonClicked(int /*btnIndex*/) {
  const std::string typed = Popups::PopupManager::GetInputField();
  // An empty tag would switch every variant of the player back to its default.
  if (typed.empty()) {
    Engine::Log::Warning("[ZUBUtilities] - ChangeTestTagButtonClicked: the field is empty; zubTestTag unchanged");
    return;
  }
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  analytics.Data.zubTestTag = typed;
  analytics.SaveData();
  ZUB_LOGC("zubTestTag = " + typed);
}

// --- consent overview

Popups::PopupPtr DevPopups::ConsentAndPrivacyInfoPopup() {
  const ZUBLegal::PersistentData& legal = ZUBLegal::Shared().Data;
  std::string description = "cDeviceGeoForConsent: " + legal.cDeviceGeoForConsent;
  description += "\ncGDPRAppliesString: " + legal.cGDPRAppliesString;
  description += std::string("\ncGDPRResponseRecorded: ") + ZUBDebug::TrueFalse(legal.cGDPRResponseRecorded);
  // The consent platform writes these into the default shared preferences, which only the
  // native class reads.
  description += "\nIABTCF_gdprApplies ID: " + std::to_string(NativeMisc::DefSharedPrefInt("IABTCF_gdprApplies", -1));
  for (const char* key : {"IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests", "IABTCF_PublisherConsent",
                          "IABTCF_PublisherLegitimateInterests"})
    description += std::string("\n") + key + ": " + NativeMisc::DefSharedPrefString(key, ZUB_NULL);
  description += std::string("\ncTermsAndPrivacyNoticeShown: ") + ZUBDebug::TrueFalse(legal.cTermsAndPrivacyNoticeShown);
  description += std::string("\ncTermsAndPrivacyAccepted: ") + ZUBDebug::TrueFalse(legal.cTermsAndPrivacyAccepted);
  description += std::string("\ncLimitAdTrackingEnabled: ") + ZUBDebug::TrueFalse(legal.cLimitAdTrackingEnabled);
  description += std::string("\ndoNotSell: ") + ZUBDebug::TrueFalse(legal.doNotSell);
  auto popup = Menu("ConsentAndPrivacyInfo", "Consent and Privacy Info", std::move(description), {}, {});
  Popups::PopupButtonData cancel;
  cancel.ButtonText = "Cancel";
  popup->Buttons.push_back(cancel);
  return popup;
}

void ZUBUtilities::ShowConsentAndPrivacyInfo() { DevPopups::Show(DevPopups::ConsentAndPrivacyInfoPopup()); }

// --- support message

void ZUBUtilities::SendSupportMessage(int /*btnIndex*/) {
  // The designer's support popup registers its field with PopupInputField.
  const std::string typed = Popups::PopupInputField::GetString();
  // What the player wrote is theirs: it reaches the log only on a developer's device.
  ZUB_LOGC("SendSupportMessage: " + typed);
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  ParamDict params = analytics.Adalytics2EventParams();
  // The field is cut once a frame; a text typed in the frame of the press may still be longer.
  params.Set("cMessage", LimitTo100Chars(typed));
  analytics.SendFirebaseEvent("cSupportMessage", params);
  analytics.SendAFEvent("cSupportMessage", params);
}

}  // namespace ZUB::Helpers
