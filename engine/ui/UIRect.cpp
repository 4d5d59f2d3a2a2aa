#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UI {

namespace {

// Where an element's own coordinates land on the canvas: canvas = offset + scale * local.
// Elements are never turned, so a scale and an offset per axis say it all.
struct Placement {
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};
  Vector2 Apply(Vector2 p) const { return offset + scale * p; }
};

// An element's rectangle in its own (unscaled) coordinates, and how those reach the canvas.
struct Frame {
  Rect rect;
  Placement toCanvas;
};

Vector2 ScaleOf(const GameObject& object) {
  const Vector3 s = object.transform().localScale();
  return {s.x, s.y};
}

// The nearest ancestor object holding a UIRect or the Canvas; nullptr at the top.
GameObject* LayoutParent(const GameObject& object) {
  for (Transform* t = object.transform().parent(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.GetComponent<Canvas>() || o.GetComponent<UIRect>()) return &o;
  }
  return nullptr;
}

Frame FrameOf(const GameObject& object);

Frame CanvasFrame(const Canvas& canvas) { return {canvas.rect(), {}}; }

Frame ElementFrame(const UIRect& e, const Frame& parent) {
  const Rect& p = parent.rect;
  const Vector2 a0 = p.position() + e.anchorMin * p.size();
  const Vector2 a1 = p.position() + e.anchorMax * p.size();
  const Vector2 size = (a1 - a0) + e.sizeDelta;
  const Vector2 pivotAt = a0 + (a1 - a0) * e.pivot + e.anchoredPosition;
  const Vector2 origin = pivotAt - e.pivot * size;
  // The element's scale acts about its pivot, in the parent's coordinates.
  const Vector2 s = ScaleOf(e.gameObject());
  Placement local{s, pivotAt - s * pivotAt};
  Placement toCanvas{parent.toCanvas.scale * local.scale, parent.toCanvas.Apply(local.offset)};
  return {{origin.x, origin.y, size.x, size.y}, toCanvas};
}

Frame FrameOf(const GameObject& object) {
  if (const Canvas* c = object.GetComponent<Canvas>()) return CanvasFrame(*c);
  const UIRect* e = object.GetComponent<UIRect>();
  GameObject* parent = LayoutParent(object);
  const Frame up = parent ? FrameOf(*parent) : Frame{};
  if (!e) return up;
  return ElementFrame(*e, up);
}

}  // namespace

Vector2 UIRect::size() const { return FrameOf(gameObject()).rect.size(); }

Canvas* UIRect::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

Vector2 UIRect::lossyScale() const {
  Vector2 s{1, 1};
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) break;
    s = s * ScaleOf(t->gameObject());
  }
  return s;
}

Rect UIRect::CanvasRect() const {
  const Frame f = FrameOf(gameObject());
  const Vector2 a = f.toCanvas.Apply(f.rect.position());
  const Vector2 b = f.toCanvas.Apply(f.rect.position() + f.rect.size());
  // A negative scale mirrors the element; its rectangle stays the same box.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

Rect UIRect::ScreenRect() const {
  const Canvas* c = canvas();
  if (!c) return {};
  const Rect r = CanvasRect();
  const float k = c->pixelsPerUnit();
  return {r.x * k, r.y * k, r.width * k, r.height * k};
}

bool UIRect::ContainsScreenPoint(Vector2 screen) const {
  if (!canvas()) return false;
  return ScreenRect().Contains(screen);
}

void UIRect::OnDisable() {
  if (EventSystem* events = EventSystem::current()) events->Forget(this);
}

}  // namespace Engine::UI
