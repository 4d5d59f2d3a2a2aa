#pragma once
// The motion the combo and streak pop-ups share: grow in by a curve, hang, shrink out, hide.
#include "engine/AnimationCurve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

struct PopUpMotion {
  float displayInDuration = 0.2f;
  Engine::AnimationCurve displayInCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float hangOnScreenDuration = 0.8f;
  float displayOutDuration = 0.2f;
  Engine::AnimationCurve displayOutCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // Parameters by value: the routine outlives the call.
  static Engine::Routine Play(PopUpMotion motion, Engine::Transform* displayer, Engine::SpriteRenderer* sr);
};
