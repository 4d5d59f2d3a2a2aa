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
// Handlers are the PointerHandler components of the nearest object, from the hit object up to
// the canvas, that holds any (a press on a button's label reaches the button; a button on a
// pressable panel does not press the panel too). Click needs the release to hit an element
// whose handlers are the same object. A handler destroyed or deactivated between down and up
// gets nothing more; one still live whose press is dropped (its element went away, or the
// EventSystem did) gets OnPointerUp without a click, so nothing stays held.
//
// The selected handler (an input field being edited) keeps focus between presses: a press
// that reaches another object's handlers, or none, ends it with OnDeselect before the down.
//
// Engine::Input is left as it is: a press a UI element took still shows there. Code below the
// UI keeps its hands off through PressTaken() or the popup managers' flags.
// Depends on: Component, Input, UIRect, Canvas, Renderer pass order.
#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace Engine {
class GameObject;
}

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
  // No longer the selected handler: a press went elsewhere.
  virtual void OnDeselect() {}
};

class EventSystem : public Component {
 public:
  static EventSystem* current();
  // The element the pointer is over now (nullptr: none), and whether a UI element took the
  // press that is held (the game keeps its hands off it).
  UIRect* Hovered() const;
  bool PressTaken() const;
  // The topmost raycast target under a screen point (the hit test of a press), or nullptr.
  UIRect* HitTest(Vector2 screen) const;
  // Drops every reference to an element going away (UIRect does this when disabled).
  void Forget(const UIRect* element);
  // The handler that holds focus (nullptr: none). Select replaces it without OnDeselect;
  // Deselect clears it when it is `handler`, also without (the handler ends itself).
  static void Select(PointerHandler* handler);
  static void Deselect(const PointerHandler* handler);
  static PointerHandler* selected();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The finger id of a press made with the mouse while touches are not simulated.
  static constexpr int kMouseOnly = -1000;
  struct Pointer {
    bool down = false, up = false;
    Vector2 position;
    int fingerId = 0;
  };
  Pointer ReadPointer() const;
  void Press(const Pointer& p);
  void Release(const Pointer& p);
  // Forgets the held press; returns the object whose handlers got its down, if any.
  GameObject* TakePress();
  // Ends the held press without a click: OnPointerUp to its handlers if they are still live.
  void DropPress();

  UIRect* _pressed = nullptr;            // the element hit by the held press
  GameObject* _handlerObject = nullptr;  // whose handlers got the down
  bool _pointerHeld = false;
  int _fingerId = 0;
  PointerEvent _press;
  mutable UIRect* _hovered = nullptr;
  mutable long long _hoveredFrame = -1;
};

}  // namespace Engine::UI
