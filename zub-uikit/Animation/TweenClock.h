#pragma once
// The clock every UI kit motion runs on, written inline in the routine so a motion ends in
// the very frame its time is up (a sub-routine would hold the last value one frame more):
//
//   for (TweenClock c(duration); c.Running(); c.Advance()) { Apply(c.t); co_await NextFrame{}; }
//   Apply the exact target;
//
// t starts at 0 and grows by scaled frame time ÷ duration after each frame. A duration of 0
// or less (or not a number) never runs: the motion lands on its target at once, and no 0/0
// reaches a curve.
// Depends on: Time.
#include "engine/scene/Time.h"

namespace QV::UIKit {

struct TweenClock {
  explicit TweenClock(float seconds) : duration(seconds) {}
  bool Running() const { return duration > 0 && t < 1; }
  void Advance() { t += Engine::Time::deltaTime() / duration; }

  float duration;
  float t = 0;
};

}  // namespace QV::UIKit
