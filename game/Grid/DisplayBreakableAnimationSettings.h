#pragma once
// How blocks that the held piece would clear bob: a sine lift per cell, out of phase with
// its neighbours, faded in and out, with the picture grown a little meanwhile. A designer
// asset, shared by every cell of the board.
//
// JSON form (absent members keep the defaults; curves in the form of AnimationCurve.h):
//   {"Amplitude": 0.5, "Frequency": 5, "IndexTimeOffset": 0.6, "FadeInDuration": 0.15,
//    "HideDuration": 0.15, "HideCurve": {"keys": [...]}, "BreakableScale": 1.05}
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"

struct DisplayBreakableAnimationSettings {
  float Amplitude = 0.0f;        // height at the top of the sine (1 = fully lifted)
  float Frequency = 0.0f;        // radians per second
  float IndexTimeOffset = 0.0f;  // phase step between neighbouring cells, radians
  float FadeInDuration = 0.0f;
  float HideDuration = 0.0f;
  Engine::AnimationCurve HideCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float BreakableScale = 1.0f;

  static DisplayBreakableAnimationSettings FromJson(const nlohmann::json& j);
};
