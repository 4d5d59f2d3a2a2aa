/*
 * Turns fade requests into a single ColorFade coroutine. The public calls set the two direction
 * flags, then PlayFadeRoutine stops the previous routine, builds a plan from flags and settings,
 * and starts the next one. The coroutine gets a Tint, which looks the renderer up through Target
 * on each read and write.
 */
#include "zub-uikit/Animation/UIKitFader.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "zub-uikit/Animation/ColorFade.h"
#include "zub-uikit/Animation/UIKitColorTarget.h"
#include "zub-uikit/Palette/QVPaletteManager.h"

namespace QV::UIKit {

void UIKitFader::FadeIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  PlayFadeRoutine(delay);
}

void UIKitFader::FadeOut(float delay) {
  // The flags still describe the previous call here, so test them before overwriting. After a
  // plain FadeIn, _executePuffOut is false and the fade out goes ahead.
  if (InFading() && _executePuffIn && _executePuffOut && !overridePrevious) return;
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

void UIKitFader::PlayFadeRoutine(float d, int loop) {
  if (_puffRoutine) StopCoroutine(_puffRoutine);
  _puffRoutine = {};
  // Comes after the stop, so a call on a disabled component still ends the old routine.
  if (!isActiveAndEnabled()) return;
  using Palette::QVPaletteManager;
  ColorFadePlan plan;
  plan.fadeIn = _executePuffIn;
  plan.fadeOut = _executePuffOut;
  // Resolved once per call: a later dark mode switch shows only in the next fade.
  plan.in = useSolidColor
      ? QVPaletteManager::GetColor(QVPaletteManager::IsDarkMode() ? solidColorDark : solidColorLight)
      : inColor;
  plan.out = useSolidColor ? plan.in.WithAlpha(0) : outColor;
  plan.inDuration = fadeInDuration;
  plan.outDuration = fadeOutDuration;
  plan.pause = midDelay;
  plan.pauseInRealTime = true;
  _puffRoutine = StartCoroutine(ColorFade(Tint{this}, plan, d, loop));
}

Engine::Renderer* UIKitFader::Target() {
  Engine::Renderer* target = sr ? sr : graphic;
  if (!GetRendererColor(target) && !_warnedNoTarget) {
    _warnedNoTarget = true;
    Engine::Log::Warning("[UIKitFader] - " + gameObject().name() + " has no sprite or text renderer to fade");
  }
  return target;
}

Engine::Color UIKitFader::Tint::Get() const {
  return GetRendererColor(fader->Target()).value_or(Engine::Color::Clear());
}

void UIKitFader::Tint::Set(Engine::Color c) const { SetRendererColor(fader->Target(), c); }

}  // namespace QV::UIKit
