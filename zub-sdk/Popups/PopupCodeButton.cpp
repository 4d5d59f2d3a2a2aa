/*
 * Feeds two hidden triggers from pointer presses. One class turns the path between press and
 * release into a unit swipe and queues it, and CheckPasscode later compares the queue's newest end
 * with the passcode. The other ignores position, times the hold and runs its handlers on release.
 */
#include "zub-sdk/Popups/PopupCodeButton.h"

#include <cmath>

#include "engine/scene/Time.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace ZUB::Popups {

Engine::Vector2Int PopupCodeButton::SwipeOf(Engine::Vector2 from, Engine::Vector2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Written as a negated test so that a NaN length also counts as a tap.
  if (!(length > 1e-5f)) return {0, 0};
  const float x = dx / length, y = dy / length;
  // nearbyint rounds halves to even in the default rounding mode.
  if (std::fabs(x) > std::fabs(y)) return {static_cast<int>(std::nearbyint(x)), 0};
  // From (0, 0) to (30, -40) y is -0.8, which rounds to (0, -1); the larger part is at least 0.7,
  // so it never rounds to 0.
  return {0, static_cast<int>(std::nearbyint(y))};
}

void PopupCodeButton::AddSwipe(Engine::Vector2Int swipe) {
  pastSwipes.push_back(swipe);
  while (pastSwipes.size() > passcode.size() + 1) pastSwipes.pop_front();
}

bool PopupCodeButton::CheckPasscode() const {
  // An empty passcode would open a developer menu on every closing press.
  if (passcode.empty() || pastSwipes.size() < passcode.size()) return false;
  // Walks back from the newest swipe, so older stray swipes do no harm; the size test above keeps
  // this iterator in range.
  auto swipe = pastSwipes.rbegin();
  for (auto step = passcode.rbegin(); step != passcode.rend(); ++step, ++swipe)
    if (swipe->x != step->x || swipe->y != step->y) return false;
  return true;
}

void PopupCodeButton::OnPointerDown(const Engine::UI::PointerEvent& e) { basePosition = e.screenPosition; }

void PopupCodeButton::OnPointerUp(const Engine::UI::PointerEvent& e) { AddSwipe(SwipeOf(basePosition, e.screenPosition)); }

void PopupLongPressCodeButton::Trigger() {
  // A copy: a handler may change the list.
  const auto handlers = onCodeTriggered;
  for (const auto& handler : handlers)
    if (handler) handler();
}

void PopupLongPressCodeButton::OnPointerDown(const Engine::UI::PointerEvent&) {
  ZUB_LOGC("Long Press");
  _inPress = true;
  _prevPressTime = Engine::Time::realtimeSinceStartup();
}

void PopupLongPressCodeButton::OnPointerUp(const Engine::UI::PointerEvent&) {
  ZUB_LOGC("Long Press End");
  const bool held = _inPress && Engine::Time::realtimeSinceStartup() - _prevPressTime > secondsDelay;
  _inPress = false;
  if (held) Trigger();
}

}  // namespace ZUB::Popups
