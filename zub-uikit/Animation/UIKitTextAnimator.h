#pragma once
// Reveals a text character by character, or erases it, on a text renderer. Characters are
// UTF-8 code points: a multi-byte character is never split.
// A reveal shows, each frame, floor(curve(t) × length) characters (clamped to the text, so a
// curve that overshoots never reaches outside it), t growing by scaled frame time ÷
// duration; it ends on the whole text. With useAlpha the hidden characters stay in the text
// behind "<alpha=#00>" so the layout does not move while it grows.
// A text holding "<" (markup) is never revealed gradually: cutting it could split a tag.
// "^" and "&" in a text become the two inline icons "<sprite=0>" and "<sprite=1>".
// One routine at a time: a new SetText or EraseText stops the running one.
// Depends on: Component, Routine, AnimationCurve, TextRenderer.
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace QV::UIKit {

class UIKitTextAnimator : public Engine::Component {
 public:
  // Designer-set. The world box is used when set, else the UI one.
  Engine::TextRenderer* textboxUI = nullptr;
  Engine::TextRenderer* textboxWorld = nullptr;
  float duration = 1.0f;
  Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool backToFront = false;
  bool useAlpha = true;
  bool customEraseSpeed = false;
  float eraseSpeed = 1.0f;  // seconds, when customEraseSpeed

  // Shows `s`: at once when `immediate`, when this component is not live or when `s` holds
  // markup; otherwise revealed over `duration`. `flipBackToFront` reverses the reveal's side.
  void SetText(const std::string& s, bool immediate = false, bool flipBackToFront = false);
  // Erases the shown text over eraseSpeed (customEraseSpeed) or duration; ends empty.
  void EraseText();
  void SetVisible(bool isVisible);
  void SetColor(Engine::Color color);

  // `s` with only `visibleCharacters` of it shown (clamped to [0, length]), icons replaced.
  // Without useAlpha the hidden characters are cut (from the back, or from the front when
  // backToFront). With useAlpha the text is revealed from the front when backToFront and
  // flipBackToFront are equal, else from the back, and hidden characters are kept behind
  // "<alpha=#00>" ("<alpha=#FF>" ends it when the shown part follows).
  std::string GetAlphaString(const std::string& s, int visibleCharacters, bool flipBackToFront) const;
  // "^" -> "<sprite=0>", "&" -> "<sprite=1>".
  static std::string ReplaceIcons(const std::string& s);

  // The whole text shown or being revealed (without the reveal's tags).
  const std::string& displayedText() const { return _displayedText; }
  bool IsAnimating() const { return _animateRoutine.IsRunning(); }

 private:
  Engine::Routine RevealRoutine(std::string s, bool flip);
  Engine::Routine EraseRoutine(std::string s, float seconds);
  Engine::TextRenderer* Box() const;
  void Show(const std::string& shown);
  void Stop();

  std::string _displayedText;
  Engine::RoutineHandle _animateRoutine;
};

}  // namespace QV::UIKit
