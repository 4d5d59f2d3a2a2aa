#pragma once
// Pointer events for UI elements. One EventSystem per scene reads the pointer every frame
// (mouse button 0, which also drives the first touch; see Input.h) and sends the events to
// the topmost hit element: the last drawn (highest sorting order, then latest in scene order)
// active element whose rectangle contains the pointer and that holds a raycast target (an
// Image or Text with raycastTarget, or any PointerHandler component).
//
//  - down: the hit element's handlers get OnPointerDown, and it becomes the pressed element;
//  - up: the pressed element's handlers get OnPointerUp, then OnPointerClick when the pointer
//    is still over it; the pressed element is forgotten.
// Handlers are the components of the hit object and of its ancestors up to the canvas, the
// nearest first (a press on a button's label reaches the button). A handler destroyed or
// deactivated between down and up gets nothing more.
// Depends on: Component, Input, UIRect, Canvas, Renderer pass order.
#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace Engine::UI {

class UIRect;

struct PointerEvent {
  Vector2 screenPosition;   // pixels, bottom-left origin
  Vector2 pressPosition;    // where the press began
  float pressTime = 0;      // Time::realtimeSinceStartup() when it began
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
};

class EventSystem : public Component {
 public:
  static EventSystem* current();
  // The element the pointer is over now (nullptr: none), and whether a UI element took the
  // press that is held (the game keeps its hands off it).
  UIRect* Hovered() const;
  bool PressTaken() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace Engine::UI
