/*
 * Edits a string one decoded character at a time and mirrors it onto a TextRenderer or a UI Text.
 * Typed text runs from FeedText through Type and Accepts into _text, then Refresh chooses between
 * text, caret and placeholder and Show writes the result to the bound component. All fields share
 * the static _focused pointer, so at most one of them has the keyboard. Bind must run before
 * anything can be shown, which Start and ActivateInputField see to.
 */
#include "engine/input/TextInputField.h"

#include <cmath>

#include "engine/Utf8.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Engine {

namespace {
size_t CountChars(const std::string& s) {
  size_t n = 0;
  // Decode moves `i` past the character it reads, so the loop has no step of its own. A two-byte
  // "é" counts as 1.
  for (size_t i = 0; i < s.size();) Utf8::Decode(s, i), ++n;
  return n;
}
}  // namespace

bool TextInputField::Accepts(ContentType type, const std::string& current, char32_t c) {
  // Control characters, DEL and the replacement character U+FFFD are refused for every content
  // type, so a line break cannot enter the text.
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
  switch (type) {
    case ContentType::Standard: return true;
    // Type only appends, so requiring an empty text keeps the minus in front. The check sees one
    // character at a time: "-" alone passes, and onEndEdit can receive it.
    case ContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
    case ContentType::EmailAddress:
      if (c == '@') return current.find('@') == std::string::npos;
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
             c == '-' || c == '+';
  }
  return false;
}

void TextInputField::SetText(const std::string& t) {
  _text.clear();
  Type(t);
  Refresh();
}

void TextInputField::Type(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = Utf8::Decode(utf8, i);
    // Checked before each character, so input is cut at the limit rather than refused whole: with
    // a limit of 3, "ab" plus "cde" gives "abc".
    if (characterLimit > 0 && int(CountChars(_text)) >= characterLimit) return;
    if (Accepts(contentType, _text, c)) _text += utf8.substr(start, i - start);
  }
}

void TextInputField::ActivateInputField() {
  // The old field finishes first, so its onEndEdit runs before this field takes the focus.
  if (_focused && _focused != this) _focused->DeactivateInputField();
  // Start may not have run yet when a field is focused from code.
  if (!_renderer && !_uiText) Bind();
  _focused = this;
  if (_uiText) UI::EventSystem::Select(this);
  Refresh();
}

void TextInputField::DeactivateInputField() {
  if (_focused != this) return;
  // Cleared before Deselect and the callback: a nested OnDeselect returns at the check above, and
  // onEndEdit runs once per focus and may already focus another field.
  _focused = nullptr;
  UI::EventSystem::Deselect(this);
  Refresh();
  if (onEndEdit) onEndEdit(_text);
}

TextInputField::~TextInputField() {
  // A field focused while its object was inactive never gets OnDisable.
  if (_focused == this) _focused = nullptr;
  // With the focus already cleared, an OnDeselect raised from here returns early and onEndEdit
  // does not run during destruction.
  UI::EventSystem::Deselect(this);
}

void TextInputField::FeedText(const std::string& utf8) {
  TextInputField* f = _focused;
  if (!f) return;
  const std::string before = f->_text;
  f->Type(utf8);
  // One call reports at most one change, however many characters it brings, and none when all were
  // refused.
  if (f->_text != before) {
    f->Refresh();
    if (f->onValueChanged) f->onValueChanged(f->_text);
  }
}

void TextInputField::FeedKey(Key key) {
  TextInputField* f = _focused;
  if (!f) return;
  if (key == Key::Backspace) {
    if (f->_text.empty()) return;
    // Starts at the last byte and steps back over continuation bytes (10xxxxxx). For "aé", bytes
    // 61 C3 A9, cut goes from 2 to 1 and "a" remains.
    size_t cut = f->_text.size() - 1;
    while (cut > 0 && ((unsigned char)f->_text[cut] & 0xC0) == 0x80) --cut;  // whole UTF-8 character
    f->_text.erase(cut);
    f->Refresh();
    if (f->onValueChanged) f->onValueChanged(f->_text);
  } else {
    // Submit and Cancel end the editing alike: the typed text stays and onEndEdit receives it.
    f->DeactivateInputField();
  }
}

void TextInputField::Start() {
  Bind();
  Refresh();
}

void TextInputField::Bind() {
  // Binding once matters for _textColor: after a Refresh the component may carry the placeholder
  // color, and a second read would take that for the text color.
  if (_renderer || _uiText) return;
  _renderer = gameObject().GetComponent<TextRenderer>();
  _uiText = _renderer ? nullptr : gameObject().GetComponent<UI::Text>();
  // Typed '<' is text, not a tag.
  if (_renderer) {
    _renderer->richText = false;
    _textColor = _renderer->color;
  } else if (_uiText) {
    _uiText->richText = false;
    _textColor = _uiText->color;
  }
}

void TextInputField::OnPointerDown(const UI::PointerEvent&) {
  // World fields are left to Update, which tests the press against their box.
  if (_uiText && !isFocused()) ActivateInputField();
}

void TextInputField::OnDeselect() { DeactivateInputField(); }

bool TextInputField::PressInside(Vector2 screen) const {
  if (!_renderer || !Camera::main()) return false;
  // In local space the object's position, rotation and scale are already undone, so the box is
  // centered on the origin: a rectSize of 4 by 1 accepts x from -2 to 2 and y from -0.5 to 0.5,
  // edges included.
  const Vector3 local = transform().InverseTransformPoint(Camera::main()->ScreenToWorldPoint(Vector3(screen)));
  return std::fabs(local.x) <= _renderer->rectSize.x / 2 && std::fabs(local.y) <= _renderer->rectSize.y / 2;
}

void TextInputField::Update() {
  if (_renderer && Input::GetMouseButtonDown(0)) {
    const Vector3 m = Input::mousePosition();
    const bool inside = PressInside({m.x, m.y});
    if (inside && !isFocused()) ActivateInputField();
    else if (!inside && isFocused()) DeactivateInputField();
  }
  if (isFocused()) Refresh();  // caret blink
}

void TextInputField::OnDisable() { DeactivateInputField(); }

void TextInputField::Refresh() {
  // The caret shows during the first half of each second: at 3.2 s it is on, at 3.7 s off.
  // Unscaled time keeps it blinking when the game's time scale is 0.
  const bool caret = isFocused() && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
  if (_uiText) {
    // The Text draws the caret outside its layout: an auto-sized text keeps its size.
    _uiText->caretVisible = caret;
    _uiText->showEnd = isFocused();
  }
  // The "|" goes only into the displayed string, so text() and the callbacks never contain it.
  if (_text.empty() && !isFocused()) Show(placeholder, placeholderColor);
  else Show(_text + (caret && _renderer ? "|" : ""), _textColor);
}

void TextInputField::Show(const std::string& text, Color color) {
  if (_renderer) {
    _renderer->text = text;
    _renderer->color = color;
  } else if (_uiText) {
    _uiText->text = text;
    _uiText->color = color;
  }
}

}  // namespace Engine
