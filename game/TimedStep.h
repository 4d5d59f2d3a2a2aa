#pragma once
// The clock of every timed motion of the displays: t runs from 0 to 1 over `duration` seconds
// of scaled frame time, one step per frame. A motion of length <= 0 is complete at once
// (no 0/0, no frame spent).
//
//   for (TimedStep s(duration); s.Running(); s.Advance()) { Apply(curve.Evaluate(s.t)); co_await NextFrame{}; }
//   Apply(end);
#include "engine/scene/Time.h"

struct TimedStep {
  explicit TimedStep(float duration_) : duration(duration_), t(duration_ > 0 ? 0.0f : 1.0f) {}
  bool Running() const { return t < 1; }
  void Advance() { t = duration > 0 ? t + Engine::Time::deltaTime() / duration : 1.0f; }

  float duration;
  float t;
};
