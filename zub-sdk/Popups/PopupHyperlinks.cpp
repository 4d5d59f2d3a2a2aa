/*
 * Passes the link id under a tap to OpenLink, which reports a known link to the legal service
 * before opening its address.
 */
#include "zub-sdk/Popups/PopupHyperlinks.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Popups {

void PopupHyperlinks::OpenLink(const std::string& linkId) const {
  if (linkId == "TermsOfService") {
    Helpers::ZUBLegal::Shared().TermsAndPrivacyTermsTapped();
    Helpers::ZUBUtilities::GoToUrl(termsOfServiceURL);
  } else if (linkId == "PrivacyPolicy") {
    Helpers::ZUBLegal::Shared().TermsAndPrivacyPrivacyTapped();
    Helpers::ZUBUtilities::GoToUrl(privacyPolicyURL);
  }
}

void PopupHyperlinks::OnPointerClick(const Engine::UI::PointerEvent& e) {
  // A wired text box wins over the object's own Text; with neither, the tap is dropped.
  const Engine::UI::Text* text = textBox ? textBox : gameObject().GetComponent<Engine::UI::Text>();
  if (text) OpenLink(text->LinkAt(e.screenPosition));
}

}  // namespace ZUB::Popups
