/*
 * Keeps an element stretched over the canvas's safe area by rewriting its anchors at Start and
 * again on Update, so a changed area or parent is picked up by the next Update.
 */
#include "engine/ui/SafeArea.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace Engine::UI {

namespace {
void Fit(UIRect& element) {
  const Canvas* canvas = element.canvas();
  if (!canvas) return;
  const Rect safe = canvas->SafeArea();
  // Anchors are fractions of the parent's rectangle, which is the canvas or lies on it.
  Rect parent = canvas->rect();
  if (Transform* up = element.transform().parent(); up && !up->gameObject().GetComponent<Canvas>())
    if (const UIRect* p = up->gameObject().GetComponent<UIRect>()) parent = p->CanvasRect();
  if (parent.width <= 0 || parent.height <= 0) return;
  // With a parent from x 0 to 1000 and a safe area from 50 to 950, the anchors become 0.05 and
  // 0.95.
  element.anchorMin = {(safe.xMin() - parent.x) / parent.width, (safe.yMin() - parent.y) / parent.height};
  element.anchorMax = {(safe.xMax() - parent.x) / parent.width, (safe.yMax() - parent.y) / parent.height};
  element.anchoredPosition = {0, 0};
  element.sizeDelta = {0, 0};
}
}  // namespace

void SafeArea::Start() {
  if (UIRect* r = gameObject().GetComponent<UIRect>()) Fit(*r);
}

void SafeArea::Update() {
  if (UIRect* r = gameObject().GetComponent<UIRect>()) Fit(*r);
}

}  // namespace Engine::UI
