/*
 * Keeps one input field registered for static access and trims overlong text each frame, writing
 * back only when the cut shortened it.
 */
#include "zub-sdk/Popups/PopupInputField.h"

#include "engine/input/TextInputField.h"
#include "engine/scene/GameObject.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Popups {

std::string PopupInputField::GetString() {
  return _main && _main->textLabel ? _main->textLabel->text() : std::string();
}

void PopupInputField::OnPointerDown(const Engine::UI::PointerEvent&) {
  if (PopupManager* manager = PopupManager::Main()) manager->SelectInputField();
}

void PopupInputField::Awake() {
  // The field that woke last is the registered one.
  _main = this;
  if (!textLabel) textLabel = gameObject().GetComponent<Engine::TextInputField>();
}

void PopupInputField::OnDestroy() {
  // An older field that goes away must not unregister a newer one.
  if (_main == this) _main = nullptr;
}

void ConstrainInputFieldLength::Update() {
  if (!inputField) return;
  const std::string& text = inputField->text();
  // Cheap test first: a text of at most kMaxCharacters bytes has at most as many UTF-16 units.
  if (text.size() <= kMaxCharacters) return;
  static_assert(kMaxCharacters == 100, "the cut below is LimitTo100Chars");
  const std::string cut = Helpers::ZUBUtilities::LimitTo100Chars(text);
  // Bytes are not characters: 100 euro signs take 300 bytes yet are within the limit.
  if (cut.size() < text.size()) inputField->SetText(cut);
}

}  // namespace ZUB::Popups
