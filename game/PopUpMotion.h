#pragma once
// What the combo and streak pop-ups share: where a pop-up goes, which picture it shows, and its
// motion (grow in by a curve, hang, shrink out by a curve, hide).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

struct PopUpMotion {
  float displayInDuration = 0.2f;
  Engine::AnimationCurve displayInCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float hangOnScreenDuration = 0.8f;
  float displayOutDuration = 0.2f;
  Engine::AnimationCurve displayOutCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // The five members by their names; absent ones keep their values (`what` names the asset).
  void ApplyDesignerValues(const nlohmann::json& j, const std::string& what);

  // Draws `sr`; scale = displayInCurve(t) over displayInDuration; 1; waits hangOnScreenDuration;
  // scale = 1 - displayOutCurve(t) over displayOutDuration; stops drawing. A part of length
  // <= 0 takes no frame. `motion` must outlive the routine (it is its owner's member).
  static Engine::Routine Play(const PopUpMotion* motion, Engine::Transform* displayer, Engine::SpriteRenderer* sr);

  // Picture k; the last one when the list is shorter; nullptr for an empty list.
  static const Engine::Sprite* PictureAt(const std::vector<const Engine::Sprite*>& pictures, int k);
  // The pop-up's world position: x limited to [-maxX, maxX], so it stays on screen near the drop.
  static Engine::Vector3 PlaceAt(Engine::Vector2 position, float maxX);
};
