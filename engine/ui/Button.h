#pragma once
// A pressable UI element: onClick runs when a press that began on it ends on it (EventSystem),
// while interactable. Its target image (if set) is tinted by pressedTint while held and by
// disabledTint while not interactable; `scaleOnPress` shrinks it a little while held.
// Depends on: Component, EventSystem, Image.
#include <functional>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UI {

class Image;

class Button : public Component, public PointerHandler {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  Image* targetImage = nullptr;
  Color normalTint = Color::White();
  Color pressedTint = Color(0.82f, 0.82f, 0.82f, 1);
  Color disabledTint = Color(0.6f, 0.6f, 0.6f, 0.7f);
  float scaleOnPress = 0.96f;

  bool held() const { return _held; }
  // Runs onClick as a completed press would (scripts, keyboard activation).
  void Click();

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Show(bool held);
  bool _held = false;
  Vector3 _restScale{1, 1, 1};
};

}  // namespace Engine::UI
