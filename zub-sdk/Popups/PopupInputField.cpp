#include "zub-sdk/Popups/PopupInputField.h"

#include "engine/Utf8.h"
#include "engine/input/TextInputField.h"
#include "engine/scene/GameObject.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Popups {

std::string PopupInputField::GetString() {
  return _main && _main->textLabel ? _main->textLabel->text() : std::string();
}

void PopupInputField::OnPointerDown(const Engine::UI::PointerEvent&) {
  if (PopupManager* manager = PopupManager::Main()) manager->SelectInputField();
}

void PopupInputField::Awake() {
  _main = this;
  if (!textLabel) textLabel = gameObject().GetComponent<Engine::TextInputField>();
}

void PopupInputField::OnDestroy() {
  if (_main == this) _main = nullptr;
}

std::string ConstrainInputFieldLength::FirstCharacters(const std::string& text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < text.size(); ++n) Engine::Utf8::Decode(text, at);
  return text.substr(0, at);
}

void ConstrainInputFieldLength::Update() {
  if (!inputField) return;
  const std::string& text = inputField->text();
  // Cheap test first: a text of at most kMaxCharacters bytes has at most as many characters.
  if (text.size() <= kMaxCharacters) return;
  std::string cut = FirstCharacters(text, kMaxCharacters);
  if (cut.size() < text.size()) inputField->SetText(cut);
}

}  // namespace ZUB::Popups
