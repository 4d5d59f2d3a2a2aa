#pragma once
// Links in a popup's text box: a tap on <link="TermsOfService"> or <link="PrivacyPolicy">
// tells the legal service (it reports the tap) and opens the designer's address. Taps beside a
// link, and links with other ids, do nothing.
// Main thread only.
// Depends on: engine UI (Text, PointerHandler), ZUBLegal, ZUBUtilities (GoToUrl).
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UI {
class Text;
}

namespace ZUB::Popups {

class PopupHyperlinks : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  Engine::UI::Text* textBox = nullptr;  // the object's own Text when unset
  std::string termsOfServiceURL, privacyPolicyURL;

  // Acts on the link with this id ("" for none).
  void OpenLink(const std::string& linkId) const;
  void OnPointerClick(const Engine::UI::PointerEvent& e) override;
};

}  // namespace ZUB::Popups
