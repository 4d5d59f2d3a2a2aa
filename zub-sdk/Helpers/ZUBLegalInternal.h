#pragma once
// What the legal service's sources share: its log line and the legal popups. Not for use
// outside ZUBLegal*.cpp.
#include <string>

#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Helpers::LegalDetail {

// The SDK's debug line under the class's own file name, whichever source writes it.
void Log(const std::string& message);

// Shows one of the popup manager's legal popups; false (logged) without a popup manager or
// when the designer left that popup unset.
bool ShowLegalPopup(Popups::PopupPtr Popups::LegalPopupHolder::*popup, const char* popupName);

}  // namespace ZUB::Helpers::LegalDetail
