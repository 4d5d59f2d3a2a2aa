#pragma once
// The rectangle of a UI element, as designers know it from UI tools: anchors, a pivot, a
// position and a size, relative to the parent element's rectangle (or the canvas when the
// parent object holds the Canvas).
//
//  - anchorMin / anchorMax: points of the parent's rectangle in 0..1 (equal anchors pin the
//    element to one point; different ones stretch it with the parent);
//  - sizeDelta: the size added to the anchors' span (the whole size for equal anchors);
//  - pivot: the element's own point in 0..1 that anchoredPosition places;
//  - anchoredPosition: from the anchors' reference point (the pivot-weighted point between
//    anchorMin and anchorMax) to the element's pivot, in the parent's units.
//
// The object's Transform localScale (x, y) scales the element and everything under it about
// its pivot: a popup animating its scale, or a resizer shrinking a tall popup to fit.
// Inactive objects are not laid out, drawn or hit.
// Depends on: Component, Transform, Canvas, Rect.
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/scene/Component.h"

namespace Engine::UI {

class Canvas;

class UIRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // Pins the element to one anchor point with this size (the common case).
  void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }
  // The element's size in its own units (before any scale).
  Vector2 size() const;

  // The canvas this element belongs to: the nearest ancestor object (or its own) holding a
  // Canvas; nullptr when there is none (then nothing of it is drawn or hit).
  Canvas* canvas() const;
  // The product of the x (and y) scales from this element up to the canvas.
  Vector2 lossyScale() const;
  // The element's rectangle in canvas units (bottom-left origin), every scale applied.
  Rect CanvasRect() const;
  // The same in screen pixels (bottom-left origin).
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vector2 screen) const;

 protected:
  void OnDisable() override;
};

}  // namespace Engine::UI
