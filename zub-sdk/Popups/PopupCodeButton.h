#pragma once
// The hidden areas that open the developer menus while a popup is up.
//
// PopupCodeButton: an invisible area that reads swipes. Each press-and-release is one swipe,
// reduced to a unit direction: right (1, 0), left (-1, 0), up (0, 1), down (0, -1) (screen
// y grows upwards), or (0, 0) for a tap. A diagonal counts as the larger of its two parts; at
// exactly 45 degrees it counts as vertical. The area keeps the last passcode length + 1 swipes;
// the popup manager checks them when a closing button is pressed.
//
// PopupLongPressCodeButton: a press held for more than secondsDelay seconds (real time) runs
// onCodeTriggered when it is released.
// Main thread only.
// Depends on: engine UI (EventSystem's PointerHandler), Time, ZUBDebug (log lines).
#include <deque>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace ZUB::Popups {

class PopupCodeButton : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  Engine::Vector2 basePosition;              // where the pointer went down (screen pixels)
  std::vector<Engine::Vector2Int> passcode;  // designer-set; empty never matches
  std::deque<Engine::Vector2Int> pastSwipes;  // oldest first

  // The unit direction of a swipe from `from` to `to`.
  static Engine::Vector2Int SwipeOf(Engine::Vector2 from, Engine::Vector2 to);
  // Records a swipe, dropping the oldest beyond passcode length + 1.
  void AddSwipe(Engine::Vector2Int swipe);
  // Whether the newest swipes spell the passcode.
  bool CheckPasscode() const;
  void ClearCodeQueue() { pastSwipes.clear(); }

  void OnPointerDown(const Engine::UI::PointerEvent& e) override;
  void OnPointerUp(const Engine::UI::PointerEvent& e) override;
};

class PopupLongPressCodeButton : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  int secondsDelay = 3;  // designer-set
  std::vector<std::function<void()>> onCodeTriggered;

  void Trigger();
  void OnPointerDown(const Engine::UI::PointerEvent& e) override;
  void OnPointerUp(const Engine::UI::PointerEvent& e) override;

 private:
  double _prevPressTime = 0;
  bool _inPress = false;
};

}  // namespace ZUB::Popups
