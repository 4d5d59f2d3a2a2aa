/*
 * Turns each fade request into one coroutine that tints a sprite. The public fade calls set two
 * direction flags, and PlayFadeRoutine builds a plan from them and the designer values, replacing
 * the routine that was running. That routine reaches the sprite through Tint, which tolerates a
 * missing renderer.
 */
#include "game/SpriteFader.h"

#include <nlohmann/json.hpp>

#include "game/Grid/JsonAsset.h"
#include "zub-uikit/Animation/ColorFade.h"

void SpriteFader::ApplyDesignerValues(const nlohmann::json& j) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  if (!A::IsDesignerObject(j, "SpriteFader")) return;
  A::Read(j, "hiddenColor", hiddenColor, "SpriteFader");
  A::Read(j, "revealColor", revealColor, "SpriteFader");
  A::Read(j, "inDuration", inDuration, "SpriteFader");
  A::Read(j, "midDelay", midDelay, "SpriteFader");
  A::Read(j, "outDuration", outDuration, "SpriteFader");
  A::Read(j, "preventSpriteDisabling", preventSpriteDisabling, "SpriteFader");
}

void SpriteFader::FadeFull(float delay, int loop) {
  _executeFadeIn = true;
  _executeFadeOut = true;
  PlayFadeRoutine(delay, loop);
}

void SpriteFader::FadeIn(float delay) {
  _executeFadeIn = true;
  _executeFadeOut = false;
  PlayFadeRoutine(delay, 0);
}

void SpriteFader::FadeOut(float delay) {
  // As with the puffer, "set up" is read as running, so a finished full fade blocks nothing.
  if (_executeFadeIn && _executeFadeOut && fadeRoutine.IsRunning()) return;
  _executeFadeIn = false;
  _executeFadeOut = true;
  PlayFadeRoutine(delay, 0);
}

// Sets the same flags as FadeOut but skips its guard, so this call does interrupt a running full
// fade. The sprite still takes outDuration to fade.
void SpriteFader::StopFade() {
  _executeFadeIn = false;
  _executeFadeOut = true;
  PlayFadeRoutine(0, 0);
}

void SpriteFader::PlayFadeRoutine(float d, int loop) {
  // Stopping comes before the active check, so an inactive fader still ends its old fade and
  // InFade turns false. The flags stay set for a later call.
  StopCoroutine(fadeRoutine);
  fadeRoutine = {};
  if (!isActiveAndEnabled()) return;
  QV::UIKit::ColorFadePlan plan;
  plan.fadeIn = _executeFadeIn;
  plan.fadeOut = _executeFadeOut;
  plan.in = revealColor;
  plan.out = hiddenColor;
  plan.inDuration = inDuration;
  plan.outDuration = outDuration;
  // Only a fade both ways pauses between them.
  plan.pause = _executeFadeIn && _executeFadeOut ? midDelay : 0;
  fadeRoutine = StartCoroutine(QV::UIKit::ColorFade(Tint{this}, plan, d, loop));
}

// Without a renderer the hidden colour stands in, so the routine still has a colour to start from.
Engine::Color SpriteFader::Tint::Get() const { return fader->sr ? fader->sr->color : fader->hiddenColor; }

void SpriteFader::Tint::Set(Engine::Color c) const {
  if (fader->sr) fader->sr->color = c;
}

void SpriteFader::Tint::BeforeIn() const {
  if (fader->sr) fader->sr->SetEnabled(true);
}

void SpriteFader::Tint::AfterOut() const {
  if (fader->sr && !fader->preventSpriteDisabling) fader->sr->SetEnabled(false);
}
