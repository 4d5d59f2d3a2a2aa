#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Engine::UI {

namespace {

EventSystem* g_current = nullptr;
PointerHandler* g_selected = nullptr;

// A component's own flag lags while its object is deactivated or destroyed component by
// component: the object's state counts too.
bool Live(const Component& c) {
  return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy() && !c.gameObject().destroyed();
}

// Whether the object catches presses, and the sorting order it is drawn (or counted) at.
bool RaycastTarget(const GameObject& object, const UIRect& rect, int& order) {
  bool target = false;
  int offset = 0;
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;  // the caller checked the object
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) {
      offset = target ? std::max(offset, image->orderOffset) : image->orderOffset;
      target = true;
    } else if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) {
      offset = target ? std::max(offset, text->orderOffset) : text->orderOffset;
      target = true;
    } else if (dynamic_cast<const PointerHandler*>(c.get())) {
      target = true;
    }
  }
  if (target) order = Canvas::OrderOf(rect, offset);
  return target;
}

bool HasHandler(const GameObject& object) {
  for (const auto& c : object.components())
    if (Live(*c) && dynamic_cast<PointerHandler*>(c.get())) return true;
  return false;
}

// The nearest object from `element` up to its canvas that holds a live handler.
GameObject* HandlerObject(const UIRect& element) {
  for (Transform* t = &element.transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (HasHandler(o)) return &o;
    if (o.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// Each live handler of the object, collected first: a handler may change the object's
// component list (a button that closes its popup).
template <typename Call>
void SendTo(GameObject* object, const Call& call) {
  if (!object) return;
  std::vector<PointerHandler*> handlers;
  for (const auto& c : object->components())
    if (Live(*c))
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.push_back(h);
  // An earlier handler may have switched a later one off.
  for (PointerHandler* h : handlers)
    if (Live(*dynamic_cast<Component*>(h))) call(*h);
}

}  // namespace

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::OnEnable() { g_current = this; }

void EventSystem::OnDisable() {
  if (g_current == this) g_current = nullptr;
  DropPress();
  _pointerHeld = false;
  _hovered = nullptr;
  _hoveredFrame = -1;
}

UIRect* EventSystem::HitTest(Vector2 screen) const {
  UIRect* best = nullptr;
  int bestOrder = 0;
  scene().ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy() || object.destroyed()) return;
    UIRect* rect = object.GetComponent<UIRect>();
    if (!rect || !Live(*rect)) return;
    int order = 0;
    if (!RaycastTarget(object, *rect, order)) return;
    // Later in scene order draws later, so it wins a tie.
    if (best && order < bestOrder) return;
    if (!rect->ContainsScreenPoint(screen)) return;
    best = rect;
    bestOrder = order;
  });
  return best;
}

UIRect* EventSystem::Hovered() const {
  if (_hoveredFrame != Time::frameCount()) {
    _hovered = HitTest(ReadPointer().position);
    _hoveredFrame = Time::frameCount();
  }
  return _hovered;
}

bool EventSystem::PressTaken() const { return _pointerHeld && _pressed; }

void EventSystem::Forget(const UIRect* element) {
  if (_pressed == element) DropPress();
  if (_hovered == element) {
    _hovered = nullptr;
    _hoveredFrame = -1;
  }
}

GameObject* EventSystem::TakePress() {
  GameObject* handlers = _pressed ? _handlerObject : nullptr;
  _pressed = nullptr;
  _handlerObject = nullptr;
  return handlers;
}

void EventSystem::DropPress() {
  GameObject* handlers = TakePress();
  const PointerEvent e = _press;
  SendTo(handlers, [&](PointerHandler& h) { h.OnPointerUp(e); });
}

void EventSystem::Select(PointerHandler* handler) { g_selected = handler; }

void EventSystem::Deselect(const PointerHandler* handler) {
  if (g_selected == handler) g_selected = nullptr;
}

PointerHandler* EventSystem::selected() { return g_selected; }

// One pointer: the first touch (the mouse drives it while touches are simulated), or the
// mouse's left button when there are no touches at all.
EventSystem::Pointer EventSystem::ReadPointer() const {
  Pointer p;
  const std::vector<Touch>& touches = Input::touches();
  if (_pointerHeld && _fingerId != kMouseOnly) {
    for (const Touch& t : touches)
      if (t.fingerId == _fingerId) {
        p.position = t.position;
        p.fingerId = t.fingerId;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        return p;
      }
    // The finger is gone without an end we saw: the press ends here.
    p.up = true;
    p.position = _press.screenPosition;
    p.fingerId = _fingerId;
    return p;
  }
  if (!touches.empty()) {
    const Touch& t = touches.front();
    p.position = t.position;
    p.fingerId = t.fingerId;
    p.down = !_pointerHeld && t.phase == TouchPhase::Began;
    return p;
  }
  const Vector3 mouse = Input::mousePosition();
  p.position = {mouse.x, mouse.y};
  p.fingerId = kMouseOnly;
  p.down = !_pointerHeld && Input::GetMouseButtonDown(0);
  p.up = _pointerHeld && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0));
  return p;
}

void EventSystem::Update() {
  const Pointer p = ReadPointer();
  if (p.down) Press(p);
  if (p.up && _pointerHeld) Release(p);
}

void EventSystem::Press(const Pointer& p) {
  _pointerHeld = true;
  _fingerId = p.fingerId;
  _press = {p.position, p.position, float(Time::realtimeSinceStartup())};
  _pressed = HitTest(p.position);
  _handlerObject = _pressed ? HandlerObject(*_pressed) : nullptr;
  if (PointerHandler* selected = g_selected) {
    const auto* owner = dynamic_cast<const Component*>(selected);
    if (!owner || &owner->gameObject() != _handlerObject) {
      g_selected = nullptr;
      selected->OnDeselect();
    }
  }
  const PointerEvent e = _press;
  SendTo(_handlerObject, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Release(const Pointer& p) {
  _pointerHeld = false;
  GameObject* handlers = TakePress();
  if (!handlers) return;
  PointerEvent e = _press;
  e.screenPosition = p.position;
  SendTo(handlers, [&](PointerHandler& h) { h.OnPointerUp(e); });
  // A handler of the up may have closed what it belonged to.
  UIRect* under = HitTest(p.position);
  if (!under || HandlerObject(*under) != handlers) return;
  SendTo(handlers, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

}  // namespace Engine::UI
