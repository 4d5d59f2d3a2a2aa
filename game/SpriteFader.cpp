#include "game/SpriteFader.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/Grid/JsonAsset.h"
#include "engine/scene/MotionClock.h"

namespace {
constexpr float kMinWait = 0.01f;
}  // namespace

void SpriteFader::ApplyDesignerValues(const nlohmann::json& j) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  if (!j.is_object()) {
    Engine::Log::Warning("[SpriteFader] - designer values are not a JSON object; keeping the defaults");
    return;
  }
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

void SpriteFader::StopFade() {
  _executeFadeIn = false;
  _executeFadeOut = true;
  PlayFadeRoutine(0, 0);
}

void SpriteFader::PlayFadeRoutine(float d, int loop) {
  StopCoroutine(fadeRoutine);
  fadeRoutine = {};
  _inFade = false;
  if (isActiveAndEnabled()) fadeRoutine = StartCoroutine(FadeRoutine(d, loop));
}

// A fade cut short by the object going inactive is over, not stuck "in fade".
void SpriteFader::OnDisable() { _inFade = false; }

Engine::Color SpriteFader::CurrentColor() const { return sr ? sr->color : hiddenColor; }

void SpriteFader::SetColor(Engine::Color c) {
  if (sr) sr->color = c;
}

Engine::Routine SpriteFader::FadeRoutine(float d, int loop) {
  _inFade = true;
  if (d > kMinWait) co_await Engine::WaitForSeconds(d);
  for (;;) {
    if (_executeFadeIn) {
      if (sr) sr->SetEnabled(true);
      const Engine::Color start = CurrentColor();
      for (Engine::MotionClock s(inDuration); s.Running(); s.Advance()) {
        SetColor(Engine::Color::Lerp(start, revealColor, Engine::Mathf::Clamp01(s.t)));
        co_await Engine::NextFrame{};
      }
      SetColor(revealColor);
    }
    if (_executeFadeIn && _executeFadeOut && midDelay > 0) co_await Engine::WaitForSeconds(midDelay);
    if (_executeFadeOut) {
      const Engine::Color start = CurrentColor();
      for (Engine::MotionClock s(outDuration); s.Running(); s.Advance()) {
        SetColor(Engine::Color::Lerp(start, hiddenColor, Engine::Mathf::Clamp01(s.t)));
        co_await Engine::NextFrame{};
      }
      SetColor(hiddenColor);
      if (sr && !preventSpriteDisabling) sr->SetEnabled(false);
    }
    if (loop <= 0) break;
    --loop;
  }
  _inFade = false;
}
