#include "game/PopUpMotion.h"

#include "engine/scene/Time.h"

namespace {
void Scale(Engine::Transform* t, float s) {
  if (t) t->SetLocalScale({s, s, 1});
}
}  // namespace

Engine::Routine PopUpMotion::Play(PopUpMotion m, Engine::Transform* displayer, Engine::SpriteRenderer* sr) {
  if (sr) sr->SetEnabled(true);
  for (float t = 0; t < 1; t += Engine::Time::deltaTime() / m.displayInDuration) {
    Scale(displayer, m.displayInCurve.Evaluate(t));
    co_await Engine::NextFrame{};
  }
  Scale(displayer, 1);
  co_await Engine::WaitForSeconds(m.hangOnScreenDuration);
  for (float t = 0; t < 1; t += Engine::Time::deltaTime() / m.displayOutDuration) {
    Scale(displayer, 1 - m.displayOutCurve.Evaluate(t));
    co_await Engine::NextFrame{};
  }
  if (sr) sr->SetEnabled(false);
}
