/*
 * Animates text by rebuilding the whole displayed string each frame. SetText and EraseText stop
 * the running coroutine, update _displayedText and either show the result at once or start a new
 * coroutine. That coroutine turns clock time into a character count with VisibleCount,
 * GetAlphaString cuts or hides the rest, and Show writes to the chosen text box.
 */
#include "zub-uikit/Animation/UIKitTextAnimator.h"

#include <cmath>
#include <vector>

#include "engine/scene/MotionClock.h"

namespace QV::UIKit {

namespace {

// Byte offsets of each code point's start, plus the text's end. A stray continuation byte
// stays with the character before it; a leading one starts a character of its own.
std::vector<size_t> CharacterStarts(const std::string& s) {
  // The extra end offset makes the character count size() - 1 and lets a cut after the last
  // character be looked up. "aé" (3 bytes) gives {0, 1, 3}, so 2 characters; an empty string gives
  // {0}, so none.
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 || starts.empty()) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// Characters shown for a curve value: clamped to the text, whatever the curve does.
int VisibleCount(float curveValue, int length) {
  // Range checks are done in float because converting an out-of-range float to int is undefined.
  // With length 5, 0.5 gives 2, 1.3 gives 5 and -0.1 gives 0.
  const float v = std::floor(curveValue * static_cast<float>(length));
  if (!(v > 0)) return 0;  // also NaN
  return v >= static_cast<float>(length) ? length : static_cast<int>(v);
}

}  // namespace

std::string UIKitTextAnimator::ReplaceIcons(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '^') out += "<sprite=0>";
    else if (c == '&') out += "<sprite=1>";
    else out += c;
  }
  return out;
}

std::string UIKitTextAnimator::GetAlphaString(const std::string& s, int visibleCharacters, bool flip) const {
  const std::vector<size_t> starts = CharacterStarts(s);
  const int length = static_cast<int>(starts.size()) - 1;
  const int visible = visibleCharacters < 0 ? 0 : (visibleCharacters > length ? length : visibleCharacters);
  // Byte offset after the first n characters.
  auto cut = [&](int n) { return starts[static_cast<size_t>(n)]; };
  std::string out;
  if (!useAlpha) {
    // For "abcd" with 1 visible, this leaves "d" when backToFront, else "a".
    out = backToFront ? s.substr(cut(length - visible)) : s.substr(0, cut(visible));
  } else if (!backToFront != flip) {
    // "abcd" with 1 visible becomes "a<alpha=#00>bcd".
    out = s.substr(0, cut(visible)) + "<alpha=#00>" + s.substr(cut(visible));
  } else {
    // Here the hidden part comes first: "abcd" with 1 visible becomes
    // "<alpha=#00>abc<alpha=#FF>d".
    const size_t hiddenEnd = cut(length - visible);
    out = "<alpha=#00>" + s.substr(0, hiddenEnd) + "<alpha=#FF>" + s.substr(hiddenEnd);
  }
  // Icons go in after the cut, so "^" counts as one character and its tag is never split.
  return ReplaceIcons(out);
}

void UIKitTextAnimator::SetText(const std::string& s, bool immediate, bool flipBackToFront) {
  Stop();
  _displayedText = s;
  if (!isActiveAndEnabled() || immediate || s.find('<') != std::string::npos) {
    Show(ReplaceIcons(s));
    return;
  }
  _animateRoutine = StartCoroutine(RevealRoutine(s, flipBackToFront));
}

void UIKitTextAnimator::EraseText() {
  Stop();
  // Copied before the clear: displayedText() is already empty while the old text is still being
  // erased.
  const std::string s = _displayedText;
  _displayedText.clear();
  const float seconds = customEraseSpeed ? eraseSpeed : duration;
  if (!isActiveAndEnabled() || s.find('<') != std::string::npos) {
    Show("");
    return;
  }
  _animateRoutine = StartCoroutine(EraseRoutine(s, seconds));
}

// Takes the string by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await.
Engine::Routine UIKitTextAnimator::RevealRoutine(std::string s, bool flip) {
  const int length = static_cast<int>(CharacterStarts(s).size()) - 1;
  for (Engine::MotionClock c(duration); c.Running(); c.Advance()) {
    Show(GetAlphaString(s, VisibleCount(curve.Evaluate(c.t), length), flip));
    co_await Engine::NextFrame{};
  }
  // Drops the alpha tags and shows the full text even if the curve does not end at 1.
  Show(ReplaceIcons(s));
}

Engine::Routine UIKitTextAnimator::EraseRoutine(std::string s, float seconds) {
  const int length = static_cast<int>(CharacterStarts(s).size()) - 1;
  for (Engine::MotionClock c(seconds); c.Running(); c.Advance()) {
    // Erasing is linear and ignores curve: 5 characters at t = 0.5 leave 2 visible.
    Show(GetAlphaString(s, VisibleCount(1 - c.t, length), false));
    co_await Engine::NextFrame{};
  }
  Show("");
}

void UIKitTextAnimator::SetVisible(bool isVisible) {
  if (Engine::TextRenderer* box = Box()) box->SetEnabled(isVisible);
}

void UIKitTextAnimator::SetColor(Engine::Color color) {
  if (Engine::TextRenderer* box = Box()) box->color = color;
}

Engine::TextRenderer* UIKitTextAnimator::Box() const { return textboxWorld ? textboxWorld : textboxUI; }

void UIKitTextAnimator::Show(const std::string& shown) {
  if (Engine::TextRenderer* box = Box()) box->SetText(shown);
}

void UIKitTextAnimator::Stop() {
  if (_animateRoutine) StopCoroutine(_animateRoutine);
  _animateRoutine = {};
}

}  // namespace QV::UIKit
