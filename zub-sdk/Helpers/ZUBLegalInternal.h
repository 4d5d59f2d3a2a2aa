#pragma once
// What the legal service's sources share: its log line, the legal popups and the default
// shared preferences read through the native class. Not for use outside ZUBLegal*.cpp.
#include <cstdint>
#include <string>

#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Helpers::LegalDetail {

// The SDK's debug line under the class's own file name, whichever source writes it.
void Log(const std::string& message);

// Shows one of the popup manager's legal popups; false (logged) without a popup manager or
// when the designer left that popup unset.
bool ShowLegalPopup(Popups::PopupPtr Popups::LegalPopupHolder::*popup, const char* popupName);

// The default shared preferences through the native class; the default when it cannot answer.
std::string DefSharedPrefString(const std::string& key, const std::string& defaultValue);
int32_t DefSharedPrefInt(const std::string& key, int32_t defaultValue);
bool DefSharedPrefBool(const std::string& key, bool defaultValue);

}  // namespace ZUB::Helpers::LegalDetail
