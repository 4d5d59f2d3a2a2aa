#pragma once
// A single-line text input, for popups that ask for a value: on a TextRenderer of the same
// object (world text), or on a UI Text with its UIRect (canvas). On the canvas the EventSystem
// decides: a press it gives the field focuses it, one that reaches anything else (or nothing)
// ends the editing, so whatever lies above the field keeps the press. A world field decides by
// its box alone. The focused field shows a caret (on the canvas drawn by the Text outside its
// layout, with the end of a long text in view), receives the keyboard (the window backend feeds typed text and keys through FeedText / FeedKey, and turns
// the platform's text input on only while a field is focused) and shows the placeholder while
// empty and unfocused. Characters the content type does not allow are dropped as they are
// typed; characterLimit counts whole UTF-8 characters.
// Depends on: Component, TextRenderer, UI Text, UIRect, EventSystem, Input, Camera.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

class TextRenderer;
namespace UI {
class Text;
}

class TextInputField : public Component, public UI::PointerHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, EmailAddress };
  enum class Key { Backspace, Submit, Cancel };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: none; counts UTF-8 characters
  std::string placeholder;
  Color placeholderColor = Color(1, 1, 1, 0.5f);
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;  // submit or focus lost

  const std::string& text() const { return _text; }
  // Sets the text as given (filtered by the content type), without onValueChanged.
  void SetText(const std::string& t);
  bool isFocused() const { return _focused == this; }
  void ActivateInputField();
  void DeactivateInputField();

  // Keyboard, from the backend, to the focused field (ignored when none is).
  static void FeedText(const std::string& utf8);
  static void FeedKey(Key key);
  static TextInputField* focused() { return _focused; }
  // Whether a character may be typed into a field of this type at `position` of `current`.
  static bool Accepts(ContentType type, const std::string& current, char32_t c);

  // On the canvas: a press that the EventSystem gives this field focuses it; one it gives
  // elsewhere ends the editing.
  void OnPointerDown(const UI::PointerEvent&) override;
  void OnDeselect() override;

  ~TextInputField() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Refresh();
  void Show(const std::string& text, Color color);
  void Type(const std::string& utf8);
  void Bind();
  // Whether a screen point lies inside a world field's box.
  bool PressInside(Vector2 screen) const;
  Color _textColor = Color::White();
  std::string _text;
  TextRenderer* _renderer = nullptr;
  UI::Text* _uiText = nullptr;
  static inline TextInputField* _focused = nullptr;
};

}  // namespace Engine
