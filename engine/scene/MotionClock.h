#pragma once
// The clock of every timed motion: t runs from 0 to 1 over `duration` seconds of scaled frame
// time, one step per frame. Written inline in the routine, so a motion lands in the very frame
// its time is up (a sub-routine would hold the last value one frame longer):
//
//   for (MotionClock c(duration); c.Running(); c.Advance()) { Apply(curve.Evaluate(c.t)); co_await NextFrame{}; }
//   Apply(the exact target);
//
// A duration of 0 or less (or not a number) never runs: the motion lands on its target at
// once, and no 0/0 reaches a curve.
// Depends on: Time.
#include "engine/scene/Time.h"

namespace Engine {

// Waits shorter than this are not worth a frame: motions skip them.
inline constexpr float kShortestWait = 0.01f;

struct MotionClock {
  explicit MotionClock(float seconds) : duration(seconds), t(seconds > 0 ? 0.0f : 1.0f) {}
  bool Running() const { return t < 1; }
  void Advance() { t = duration > 0 ? t + Time::deltaTime() / duration : 1.0f; }

  float duration;
  float t;
};

}  // namespace Engine
