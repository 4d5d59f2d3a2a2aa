#pragma once
// The records of the SDK's code-built dialogs (the developer menus and their sub-menus), kept
// apart from showing them so that each can be checked as built. Each builder returns a fresh
// record from the current state; the matching ZUBUtilities::Show... shows it.
// Main thread only.
// Depends on: Popup, ZUBFunctionCaller, ZUBAnalytics, ZUBLegal, ZUBDebug, ZUBUtilities.
#include <string>
#include <vector>

#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Helpers::DevPopups {

// Shows `popup` through the scene's popup manager; without one it is logged and false.
bool Show(const Popups::PopupPtr& popup);

// A button that runs `call` and closes the popup.
Popups::PopupButtonData CallButton(std::string text, const ZUBFunctionCall& call);
// One button per text, each calling ZUBUtilities operation `function` and closing the popup.
std::vector<Popups::PopupButtonData> UtilityButtons(const std::vector<std::string>& texts,
                                                    ZUBUtilitiesZUBFunctions function);

// A developer popup: one button per row, each calling `function` (see UtilityButtons).
Popups::PopupPtr Menu(std::string name, std::string title, std::string description,
                      const std::vector<std::string>& buttonTexts, ZUBUtilitiesZUBFunctions function);
// "AppDefault", "ForceOff", "ForceOn".
const char* AdsModeName(ZUBDebug::AdsMode mode);

Popups::PopupPtr DevModePopup();
Popups::PopupPtr PublicDevModePopup();
Popups::PopupPtr ChangeGroupPopup();
// "zubGroup", "zubGroupSub", "zubGroupSubSub", "zubGroupSub3", "zubGroupSub4"; any other name
// is the main group.
Popups::PopupPtr ChangeGroupSubPopup(const std::string& groupOrSubToChange);
// Opens ChangeGroup for group `index` in the order above; false for any other index.
bool ChangeGroupAt(int index);
Popups::PopupPtr ChangeAdModePopup();
Popups::PopupPtr ChangeMediatorPopup();
Popups::PopupPtr ChangeTestTagPopup();
Popups::PopupPtr ConsentAndPrivacyInfoPopup();
// The local ad-targeting keywords, each followed by ", ", with one "Close" button.
Popups::PopupPtr KeywordsPopup();

}  // namespace ZUB::Helpers::DevPopups
