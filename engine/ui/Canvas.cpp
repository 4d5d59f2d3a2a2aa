/*
 * Converts between screen pixels and canvas units with one factor for both axes. The factor is
 * worked out from the current screen on each call, so sizes follow a resize. Sorting order is
 * found separately, by walking up from an element to its canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"

namespace Engine::UI {

namespace {
// A zero or negative width would make every conversion divide by zero.
float Width(float referenceWidth) { return std::max(1.0f, referenceWidth); }
}  // namespace

float Canvas::unitsPerPixel() const {
  // With referenceWidth 800 and widestAspect 0.5, a 1000 by 1000 screen is too wide: 800 / 0.5 /
  // 1000 = 1.6 units per pixel, a canvas of 1600 by 1600.
  const float width = float(Screen::width()), height = float(Screen::height());
  // Past the widest shape the height decides: referenceWidth / widestAspect units high.
  if (widestAspect > 0 && width > widestAspect * height) return Width(referenceWidth) / widestAspect / height;
  return Width(referenceWidth) / width;
}

float Canvas::pixelsPerUnit() const { return 1.0f / unitsPerPixel(); }

Vector2 Canvas::size() const {
  const float k = unitsPerPixel();
  return {float(Screen::width()) * k, float(Screen::height()) * k};
}

Rect Canvas::rect() const {
  const Vector2 s = size();
  return {0, 0, s.x, s.y};
}

Rect Canvas::SafeArea() const {
  const Rect area = Screen::safeArea();
  const float k = unitsPerPixel();
  return {area.x * k, area.y * k, area.width * k, area.height * k};
}

int Canvas::OrderOf(const Component& element, int orderOffset) {
  // Starts at the element's own object; the nearest canvas wins.
  for (const Transform* t = &element.transform(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) return c->sortingOrder + orderOffset;
  return kDefaultSortingOrder + orderOffset;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const { return screen * unitsPerPixel(); }

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const { return canvas * pixelsPerUnit(); }

}  // namespace Engine::UI
