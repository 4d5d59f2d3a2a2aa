// The two developer menus and their buttons, the advertising-id refresh and the forced crash.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "services/Ads/AdMediationService.h"
#include "services/Attribution/AttributionService.h"
#include "services/Crashes/CrashReporter.h"
#include "services/Device/AdvertisingId.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Helpers {
namespace {

using Saving::ZUBSave;

// Builds the full and the public developer menus, carries out their buttons, refreshes the
// advertising id and forces a crash. Each menu's Show method requests the id, builds the popup
// from current state, shows it and sends an event. A press comes back as a zero-based index to the
// menu's ButtonClicked method, so button texts and index checks must be changed together. Menu,
// UtilityButtons and CallButton also build the group and settings popups, and DevPopups::Show
// hands the popups to the manager. GroupsSlashed gives both menus the five groups as one text,
// such as 1/2/3/4/5.
std::string GroupsSlashed(const ZUBAnalytics::PersistentData& data) {
  return std::to_string(data.zubGroup) + "/" + std::to_string(data.zubGroupSub) + "/" +
         std::to_string(data.zubGroupSubSub) + "/" + std::to_string(data.zubGroupSub3) + "/" +
         std::to_string(data.zubGroupSub4);
}

// Both menus share this base, which names the popup "DevMode"; the public menu replaces that name
// afterwards.
Popups::PopupPtr DevMenu(std::string description, const std::vector<std::string>& buttons,
                         ZUBUtilitiesZUBFunctions function) {
  auto popup = DevPopups::Menu("DevMode", "Dev Mode", std::move(description), buttons, function);
  popup->DescriptionCopyable = true;
  return popup;
}

void SaveDevMode(bool on) {
  ZUBSave::SaveBool("isDevModeEnabled", on);
  // The mirror takes what SHOW_DEBUG_LOGS() reports once the flag above is saved, not the argument
  // itself, so the two saves must keep this order.
  ZUBSave::SaveBool(ZUBLifecycle::KEY_SHOW_DEBUG_LOGS_MIRROR, ZUBDebug::SHOW_DEBUG_LOGS());
}

void ShowMediationDebugger() { Services::AdMediation().ShowMediationDebugger(); }

}  // namespace

// --- shared by the menus

bool DevPopups::Show(const Popups::PopupPtr& popup) {
  Popups::PopupManager* manager = Popups::PopupManager::Main();
  if (!manager) {
    // The title is read from the popup even when nothing can be shown, so the pointer must never
    // be null.
    Engine::Log::Warning("[ZUBUtilities] - no popup manager: \"" + popup->Title + "\" not shown");
    return false;
  }
  manager->ShowPopup(popup);
  return true;
}

Popups::PopupButtonData DevPopups::CallButton(std::string text, const ZUBFunctionCall& call) {
  Popups::PopupButtonData button;
  button.ButtonText = std::move(text);
  button.Events.push_back(call);
  return button;
}

std::vector<Popups::PopupButtonData> DevPopups::UtilityButtons(const std::vector<std::string>& texts,
                                                               ZUBUtilitiesZUBFunctions function) {
  // One call record is filled in and added to every button, so the buttons differ in text alone
  // and the handler has to tell them apart by index.
  ZUBFunctionCall call;
  call.scriptType = ZUBFunctionEnums::ZUBUtilities;
  call.ZUBUtilities = function;
  std::vector<Popups::PopupButtonData> buttons;
  for (const std::string& text : texts) buttons.push_back(CallButton(text, call));
  return buttons;
}

// With no button texts the popup starts without buttons and `function` goes unused. The keywords
// and consent popups pass {} for both and then add a single button that has no event.
Popups::PopupPtr DevPopups::Menu(std::string name, std::string title, std::string description,
                                 const std::vector<std::string>& buttonTexts, ZUBUtilitiesZUBFunctions function) {
  auto popup = std::make_shared<Popups::Popup>();
  popup->name = std::move(name);
  popup->DebugPopup = true;
  popup->Title = std::move(title);
  popup->Description = std::move(description);
  popup->Buttons = UtilityButtons(buttonTexts, function);
  return popup;
}

const char* DevPopups::AdsModeName(ZUBDebug::AdsMode mode) {
  switch (mode) {
    case ZUBDebug::AdsMode::AppDefault: return "AppDefault";
    case ZUBDebug::AdsMode::ForceOff: return "ForceOff";
    case ZUBDebug::AdsMode::ForceOn: return "ForceOn";
  }
  // Reached only by a value outside the three enumerators, such as an integer cast to the type.
  // The switch has no default, so a compiler can warn when a new mode is not handled.
  return "AppDefault";
}

// --- the full menu

Popups::PopupPtr DevPopups::DevModePopup() {
  const auto& data = ZUBAnalytics::Shared().Data;
  std::string description = "<size=80%><b>Version:</b> " + ZUBUtilities::GetAppVersion() +
                            " // <b>Build:</b> " + std::to_string(ZUBUtilities::GetAppBuildOrVC()) +
                            "\n<b>OS:</b> " + Engine::AppInfo::operatingSystem() + " // <b>ZUB-SDKv:</b> " +
                            ZUBSDKConstants::ZUB_SDK_VERSION + "\n";
  description += "<b>Groups:</b> " + GroupsSlashed(data) + "\n";
  // A tag that was never set shows as blank, the same as an empty one.
  description += "<b>zubTestTag:</b>" + data.zubTestTag.value_or("") + "\n<b>DevMode:</b> " +
                 ZUBDebug::TrueFalse(ZUBDebug::SHOW_DEBUG_LOGS()) + " // ";
  description += std::string("<b>Ads:</b> ") + DevPopups::AdsModeName(ZUBDebug::ADS_MODE());
  description += "\n<b>AFID:</b> " + Services::Attribution().GetAppsFlyerId();
  description += "\n<b>ZUBID:</b> " + data.zubId.value_or("");
  description += "\n<b>AdID:</b> " + ZUBLegal::Shared().AdID;
  // A text's position here is the case number in DevModePopupButtonClicked: "Enable Dev Mode" is
  // 0, "Change Mediator" 11 and "Cancel" 12. Inserting a text in the middle shifts every case
  // after it.
  return DevMenu(std::move(description),
                 {"Enable Dev Mode", "Disable Dev Mode", "Change Group(s)", "Crash", "Log Helper Properties",
                  "Change Ad Mode", "Consent/Privacy Info", "Consent Debug Geo", "AL Mediation Debugger",
                  "Change Test Tag", "Show Keywords", "Change Mediator", "Cancel"},
                 ZUBUtilitiesZUBFunctions::DevModePopupButtonClicked);
}

void ZUBUtilities::ShowDevModePopup() {
  // The id arrives through a callback, so the menu built on the next line may still show the
  // previous one; an open popup's text is not rebuilt when the answer comes.
  UpdateAdID();
  DevPopups::Show(DevPopups::DevModePopup());
  ZUBAnalytics::Shared().SendEvent("cDevModeDialogShown");
}

void ZUBUtilities::DevModePopupButtonClicked(int btnIndex) {
  switch (btnIndex) {
    case 0: SaveDevMode(true); break;
    case 1: SaveDevMode(false); break;
    case 2: ShowChangeGroupPopup(); break;
    case 3: ForceCrash(); break;
    case 4: LogHelperProperties(); break;
    case 5: ChangeAdMode(); break;
    case 6: ShowConsentAndPrivacyInfo(); break;
    case 8: ShowMediationDebugger(); break;
    case 9: ShowChangeTestTagPopUp(); break;
    case 10: LogLocalKeywords(); break;
    case 11: ChangeMediator(); break;
    default: break;  // 7 "Consent Debug Geo" and 12 "Cancel" only close the menu
  }
}

// --- the public menu

Popups::PopupPtr DevPopups::PublicDevModePopup() {
  const auto& data = ZUBAnalytics::Shared().Data;
  std::string description = "<b>Version:</b> " + ZUBUtilities::GetAppVersion() +
                            "\n<b>Build:</b> " + std::to_string(ZUBUtilities::GetAppBuildOrVC()) +
                            "\n<b>OS Version:</b> " + Engine::AppInfo::operatingSystem() +
                            "\n<b>ZUB-SDK v:</b> " + ZUBSDKConstants::ZUB_SDK_VERSION +
                            "\n<b>Groups:</b> " + GroupsSlashed(data) +
                            "\n<b>DevMode:</b> " + ZUBDebug::TrueFalse(ZUBDebug::SHOW_DEBUG_LOGS()) +
                            "\n<b>Mediator:</b> " + ZUBAdHelper::Shared().mediator +
                            "\n<b>AFID:</b> " + Services::Attribution().GetAppsFlyerId() +
                            "\n<b>ZUBID:</b> " + data.zubId.value_or("") +
                            "\n<b>AdID:</b> " + ZUBLegal::Shared().AdID;
  auto popup = DevMenu(std::move(description),
                       {"Change Group", "Change Group Sub", "Change Group Sub Sub", "Change Group Sub 3",
                        "Change Group Sub 4", "Consent/Privacy Info", "AL Mediation Debugger", "Cancel"},
                       ZUBUtilitiesZUBFunctions::PublicDevModePopupButtonClicked);
  // Set after DevMenu, which has already given the popup the full menu's name.
  popup->name = "PublicDevMode";
  popup->Include2ButtonsPerRow = true;
  return popup;
}

void ZUBUtilities::ShowPublicDevModePopup() {
  UpdateAdID();
  DevPopups::Show(DevPopups::PublicDevModePopup());
  ZUBAnalytics::Shared().SendEvent("cPublicDevModeDialogShown");
}

void ZUBUtilities::PublicDevModePopupButtonClicked(int btnIndex) {
  // Indices 0 to 4 are the group buttons, in the order of the group table, and end here. That
  // leaves 5 and 6 for the checks below, while 7, "Cancel", matches nothing.
  if (DevPopups::ChangeGroupAt(btnIndex)) return;
  if (btnIndex == 5) ShowConsentAndPrivacyInfo();
  if (btnIndex == 6) ShowMediationDebugger();
}

Popups::PopupPtr DevPopups::KeywordsPopup() {
  std::string description = "<size=50%>";
  // The keywords are fetched each time the popup is built, so an open one keeps the list it
  // started with.
  for (const std::string& keyword : ZUBUtilities::GetKeywords()) description += keyword + ", ";
  auto popup = Menu("Keywords", "Dev Mode", std::move(description), {}, {});
  popup->DescriptionCopyable = true;
  // Made by hand instead of through UtilityButtons, so it carries no event and pressing it runs no
  // ZUBUtilities operation.
  Popups::PopupButtonData close;
  close.ButtonText = "Close";
  popup->Buttons.push_back(close);
  return popup;
}

// --- advertising id and crash

void ZUBUtilities::UpdateAdID() {
  // The callback captures nothing and looks up ZUBLegal::Shared() only when it runs, so it relies
  // on no local of this method however late the answer comes. The log gets the limit flag and any
  // error, but not the id itself.
  Services::AdvertisingId().RequestAdvertisingId(
      [](std::string id, bool trackingLimited, std::optional<std::string> error) {
        ZUB_LOGC("UpdateAdID: limited " + std::string(ZUBDebug::TrueFalse(trackingLimited)) +
                 (error ? ", error " + *error : std::string()));
        // The id is kept whatever the flag or the error says, an empty one included.
        ZUBLegal::Shared().AdID = std::move(id);
      });
}

// Left out of the undefined-behaviour checks, which would report the null store and exit:
// the crash must be a real access violation in every build (under the address sanitizer it
// reports the SEGV and exits with 1).
__attribute__((no_sanitize("undefined"))) void ZUBUtilities::ForceCrash() {
  // Both reports must come before the null write, since no statement after a fatal access
  // violation gets to run.
  Services::Crashes().Log("ZUBUtilities ForceCrash");
  Services::Crashes().RecordCrash("Developer menu crash");
  // The write through a volatile pointer cannot be optimised away.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 0xDEAD;
  std::abort();  // only if the platform let the write through
}

}  // namespace ZUB::Helpers
