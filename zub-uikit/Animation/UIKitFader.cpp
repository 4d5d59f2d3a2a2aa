#include "zub-uikit/Animation/UIKitFader.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MotionClock.h"
#include "zub-uikit/Animation/UIKitColorTarget.h"
#include "zub-uikit/Palette/QVPaletteManager.h"

namespace QV::UIKit {

namespace {
constexpr float kMinWait = 0.01f;
}

void UIKitFader::FadeIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  PlayFadeRoutine(delay);
}

void UIKitFader::FadeOut(float delay) {
  if (_inFading && _executePuffIn && _executePuffOut && !overridePrevious) return;
  _executePuffIn = false;
  _executePuffOut = true;
  PlayFadeRoutine(delay);
}

void UIKitFader::FadeInAndOut(float delay, int loop) {
  _executePuffIn = true;
  _executePuffOut = true;
  PlayFadeRoutine(delay, loop);
}

void UIKitFader::StopFading() {
  _executePuffIn = false;
  _executePuffOut = true;
  PlayFadeRoutine(0);
}

void UIKitFader::Halt() {
  if (_puffRoutine) StopCoroutine(_puffRoutine);
  _puffRoutine = {};
  _inFading = false;
}

void UIKitFader::OnDisable() {
  // The engine stops the routine with the component; the flag must follow it.
  _puffRoutine = {};
  _inFading = false;
}

void UIKitFader::PlayFadeRoutine(float d, int loop) {
  Halt();
  if (!isActiveAndEnabled()) return;
  _puffRoutine = StartCoroutine(FadeRoutine(d, loop));
}

Engine::Routine UIKitFader::FadeRoutine(float delay, int loop) {
  using Palette::QVPaletteManager;
  const Engine::Color target = useSolidColor
      ? QVPaletteManager::GetColor(QVPaletteManager::IsDarkMode() ? solidColorDark : solidColorLight)
      : inColor;
  const Engine::Color away = useSolidColor ? target.WithAlpha(0) : outColor;
  _inFading = true;
  if (delay > kMinWait) co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (_executePuffIn) {
      const Engine::Color from = CurrentColor();
      for (Engine::MotionClock c(fadeInDuration); c.Running(); c.Advance()) {
        Apply(Engine::Color::Lerp(from, target, c.t));
        co_await Engine::NextFrame{};
      }
      Apply(target);
    }
    if (midDelay > kMinWait) co_await Engine::WaitForSecondsRealtime(midDelay);
    if (_executePuffOut) {
      const Engine::Color from = CurrentColor();
      for (Engine::MotionClock c(fadeOutDuration); c.Running(); c.Advance()) {
        Apply(Engine::Color::Lerp(from, away, c.t));
        co_await Engine::NextFrame{};
      }
      Apply(away);
    }
    if (loop <= 0) break;
    --loop;
  }
  _inFading = false;
}

Engine::Renderer* UIKitFader::Target() {
  _useSr = sr != nullptr;
  Engine::Renderer* target = _useSr ? sr : graphic;
  if (!GetRendererColor(target) && !_warnedNoTarget) {
    _warnedNoTarget = true;
    Engine::Log::Warning("[UIKitFader] - " + gameObject().name() + " has no sprite or text renderer to fade");
  }
  return target;
}

Engine::Color UIKitFader::CurrentColor() { return GetRendererColor(Target()).value_or(Engine::Color::Clear()); }

void UIKitFader::Apply(Engine::Color c) { SetRendererColor(Target(), c); }

}  // namespace QV::UIKit
