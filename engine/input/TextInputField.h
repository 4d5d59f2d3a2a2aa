#pragma once
// A single-line text input on a TextRenderer of the same object, for popups that ask for a
// value. A click inside the text's box focuses it; the focused field receives the keyboard
// (the window backend feeds typed text and keys through FeedText / FeedKey). Characters the
// content type does not allow are dropped as they are typed.
// Depends on: Component, TextRenderer, Input, Camera.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class TextRenderer;

class TextInputField : public Component {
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

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Refresh();
  void Type(const std::string& utf8);
  Color _textColor = Color::White();
  std::string _text;
  TextRenderer* _renderer = nullptr;
  static inline TextInputField* _focused = nullptr;
};

}  // namespace Engine
