#pragma once
// The popup's one-line input field.
//
// PopupInputField sits on the field's object: it registers the field as the one GetString
// reads (the developer support message reads it) and gives the tap its feedback through the
// popup manager (haptic and click).
// ConstrainInputFieldLength keeps the field's text to kMaxCharacters characters (UTF-16 units,
// as the services count them; never half a character) every frame, however the text got
// there, without raising change events.
// Main thread only.
// Depends on: engine TextInputField, EventSystem; ZUBUtilities (LimitTo100Chars); PopupManager
// (the tap feedback).
#include <cstddef>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
class TextInputField;
}

namespace ZUB::Popups {

class PopupInputField : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  Engine::TextInputField* textLabel = nullptr;
  // The text of the registered field; "" when none is registered.
  static std::string GetString();
  void OnPointerDown(const Engine::UI::PointerEvent&) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline PopupInputField* _main = nullptr;
};

class ConstrainInputFieldLength : public Engine::Component {
 public:
  static constexpr std::size_t kMaxCharacters = 100;
  Engine::TextInputField* inputField = nullptr;

 protected:
  void Update() override;
};

}  // namespace ZUB::Popups
