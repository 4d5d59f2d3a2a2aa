/*
 * Animates a pop-up's scale as a coroutine, one step per frame, and works out its picture and
 * position. Play holds no state outside its own frame; the timings and curves come from the
 * PopUpMotion it is given.
 */
#include "game/PopUpMotion.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/MotionClock.h"
#include "game/Grid/JsonAsset.h"

namespace {
void Scale(Engine::Transform* t, float s) {
  if (t) t->SetLocalScale({s, s, 1});
}
}  // namespace

void PopUpMotion::ApplyDesignerValues(const nlohmann::json& j, const std::string& what) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  if (!j.is_object()) return;
  A::Read(j, "displayInDuration", displayInDuration, what);
  A::Read(j, "hangOnScreenDuration", hangOnScreenDuration, what);
  A::Read(j, "displayOutDuration", displayOutDuration, what);
  A::Read(j, "displayInCurve", displayInCurve, what);
  A::Read(j, "displayOutCurve", displayOutCurve, what);
}

// displayer and sr are used again after each suspension, so they must stay alive as long as the
// routine runs.
Engine::Routine PopUpMotion::Play(const PopUpMotion* m, Engine::Transform* displayer, Engine::SpriteRenderer* sr) {
  if (sr) sr->SetEnabled(true);
  for (Engine::MotionClock s(m->displayInDuration); s.Running(); s.Advance()) {
    Scale(displayer, m->displayInCurve.Evaluate(s.t));
    co_await Engine::NextFrame{};
  }
  // Sets the exact end scale, since the curve's last sample need not be 1 and a zero duration
  // takes no sample.
  Scale(displayer, 1);
  if (m->hangOnScreenDuration > 0) co_await Engine::WaitForSeconds(m->hangOnScreenDuration);
  for (Engine::MotionClock s(m->displayOutDuration); s.Running(); s.Advance()) {
    Scale(displayer, 1 - m->displayOutCurve.Evaluate(s.t));
    co_await Engine::NextFrame{};
  }
  Scale(displayer, 0);
  if (sr) sr->SetEnabled(false);
}

const Engine::Sprite* PopUpMotion::PictureAt(const std::vector<const Engine::Sprite*>& pictures, int k) {
  // Needed before the clamp, whose upper bound would be -1 here. With three pictures, k = 7 gives
  // the last and k = -1 the first.
  if (pictures.empty()) return nullptr;
  return pictures[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(pictures.size()) - 1))];
}

Engine::Vector3 PopUpMotion::PlaceAt(Engine::Vector2 position, float maxX) {
  // A negative maxX counts as 0 and puts x at 0; std::clamp needs its low bound not above its high
  // one.
  const float limit = std::max(maxX, 0.0f);
  return {std::clamp(position.x, -limit, limit), position.y, 0};
}
