#pragma once
// The colour fade both faders run (the UI kit's UIKitFader and the game's SpriteFader): wait
// `delay` (scaled time), fade linearly from the current colour to `in`, pause, fade from the
// colour then to `out`, and repeat `loop` more times (the delay is not repeated). Waits no
// longer than Engine::kShortestWait are skipped, as the puff routine skips them.
// `T` is a small handle to what is tinted, copied into the routine: Color Get() and
// void Set(Color), optionally BeforeIn() and AfterOut(). The routine belongs to the fader the
// handle points into, so it never outlives it.
// Depends on: MotionClock, Routine.
#include "engine/Math.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Routine.h"

namespace QV::UIKit {

struct ColorFadePlan {
  bool fadeIn = false;
  bool fadeOut = false;
  Engine::Color in = Engine::Color::White();
  Engine::Color out = Engine::Color::Clear();
  float inDuration = 0;
  float outDuration = 0;
  float pause = 0;  // after the fade in (or where it would be)
  bool pauseInRealTime = false;
};

template <class T>
Engine::Routine ColorFade(T target, ColorFadePlan plan, float delay, int loop) {
  if (delay > Engine::kShortestWait) co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (plan.fadeIn) {
      if constexpr (requires { target.BeforeIn(); }) target.BeforeIn();
      const Engine::Color from = target.Get();
      for (Engine::MotionClock c(plan.inDuration); c.Running(); c.Advance()) {
        target.Set(Engine::Color::Lerp(from, plan.in, c.t));
        co_await Engine::NextFrame{};
      }
      target.Set(plan.in);
    }
    if (plan.pause > Engine::kShortestWait) {
      if (plan.pauseInRealTime)
        co_await Engine::WaitForSecondsRealtime(plan.pause);
      else
        co_await Engine::WaitForSeconds(plan.pause);
    }
    if (plan.fadeOut) {
      const Engine::Color from = target.Get();
      for (Engine::MotionClock c(plan.outDuration); c.Running(); c.Advance()) {
        target.Set(Engine::Color::Lerp(from, plan.out, c.t));
        co_await Engine::NextFrame{};
      }
      target.Set(plan.out);
      if constexpr (requires { target.AfterOut(); }) target.AfterOut();
    }
    if (loop <= 0) co_return;
    --loop;
  }
}

}  // namespace QV::UIKit
