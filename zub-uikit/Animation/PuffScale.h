#pragma once
// The scale pop both puffers run (the game's Puffer and the UI kit's UIKitPuffer carry the same
// designer fields): wait `delay`, ease from the current scale to puffScale, hold midDelay of
// real time, ease back to defaultScale, and repeat `loop` more times. Scales are uniform.
// `P` has those fields and a transform(); the routine belongs to `puffer`, so it never outlives it.
// Depends on: MotionClock, Routine, Transform.
#include "engine/Math.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace QV::UIKit {

template <class P>
Engine::Routine PuffScale(P* puffer, bool puffIn, bool puffOut, float delay, int loop) {
  Engine::Transform& t = puffer->transform();
  auto ease = [&t](float from, float to, float at) {
    const float s = Engine::Mathf::LerpUnclamped(from, to, at);
    t.SetLocalScale({s, s, s});
  };
  if (delay > Engine::kShortestWait) co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (puffIn) {
      const float from = t.localScale().x;
      for (Engine::MotionClock c(puffer->puffInDuration); c.Running(); c.Advance()) {
        ease(from, puffer->puffScale, puffer->puffInCurve.Evaluate(c.t));
        co_await Engine::NextFrame{};
      }
      t.SetLocalScale({puffer->puffScale, puffer->puffScale, puffer->puffScale});
    }
    if (puffer->midDelay > Engine::kShortestWait) co_await Engine::WaitForSecondsRealtime(puffer->midDelay);
    if (puffOut) {
      const float from = t.localScale().x;
      for (Engine::MotionClock c(puffer->puffOutDuration); c.Running(); c.Advance()) {
        ease(from, puffer->defaultScale, puffer->puffOutCurve.Evaluate(c.t));
        co_await Engine::NextFrame{};
      }
      t.SetLocalScale({puffer->defaultScale, puffer->defaultScale, puffer->defaultScale});
    }
    if (loop <= 0) co_return;
    --loop;
  }
}

}  // namespace QV::UIKit
