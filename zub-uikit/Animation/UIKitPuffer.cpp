#include "zub-uikit/Animation/UIKitPuffer.h"

#include "engine/Math.h"
#include "engine/scene/Transform.h"
#include "engine/scene/MotionClock.h"

namespace QV::UIKit {

namespace {
constexpr float kMinWait = 0.01f;  // shorter waits are not worth a frame
}

void UIKitPuffer::PuffIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  PlayPuffRoutine(delay);
}

void UIKitPuffer::PuffOut(float delay) {
  if (_inPuffing && _executePuffIn && _executePuffOut && !overridePrevious) return;
  _executePuffIn = false;
  _executePuffOut = true;
  PlayPuffRoutine(delay);
}

void UIKitPuffer::PuffFull(float delay, int loop) {
  _executePuffIn = true;
  _executePuffOut = true;
  PlayPuffRoutine(delay, loop);
}

void UIKitPuffer::StopPuffing() {
  if (_puffRoutine) StopCoroutine(_puffRoutine);
  _puffRoutine = {};
  _inPuffing = false;
}

void UIKitPuffer::OnDisable() {
  // The engine stops the routine with the component; the flag must follow it.
  _puffRoutine = {};
  _inPuffing = false;
}

void UIKitPuffer::PlayPuffRoutine(float d, int loop) {
  StopPuffing();
  if (!isActiveAndEnabled()) return;
  for (UIKitPuffer* other : stopPuffers)
    if (other && other != this) other->StopPuffing();
  _puffRoutine = StartCoroutine(PuffRoutine(d, loop));
}

Engine::Routine UIKitPuffer::PuffRoutine(float delay, int loop) {
  _inPuffing = true;
  if (delay > kMinWait) co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (_executePuffIn) {
      const float from = CurrentScale();
      for (Engine::MotionClock c(puffInDuration); c.Running(); c.Advance()) {
        SetScale(Engine::Mathf::LerpUnclamped(from, puffScale, puffInCurve.Evaluate(c.t)));
        co_await Engine::NextFrame{};
      }
      SetScale(puffScale);
    }
    if (midDelay > kMinWait) co_await Engine::WaitForSecondsRealtime(midDelay);
    if (_executePuffOut) {
      const float from = CurrentScale();
      for (Engine::MotionClock c(puffOutDuration); c.Running(); c.Advance()) {
        SetScale(Engine::Mathf::LerpUnclamped(from, defaultScale, puffOutCurve.Evaluate(c.t)));
        co_await Engine::NextFrame{};
      }
      SetScale(defaultScale);
    }
    if (loop <= 0) break;
    --loop;
  }
  _inPuffing = false;
}

float UIKitPuffer::CurrentScale() const { return transform().localScale().x; }

void UIKitPuffer::SetScale(float s) { transform().SetLocalScale({s, s, s}); }

}  // namespace QV::UIKit
