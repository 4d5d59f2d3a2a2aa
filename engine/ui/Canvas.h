#pragma once
// A screen-space canvas: the root of a tree of UI elements (UIRect) laid out in canvas units
// and drawn over the world. The canvas is always `referenceWidth` units wide, whatever the
// screen; its height follows the screen's shape (referenceWidth / aspect), so a layout made in
// units keeps its proportions on every phone. (0, 0) is the bottom-left corner, y up, as on
// the screen. With `widestAspect` set, a screen wider than that shape (a tablet, a landscape
// window) keeps the canvas height it has at that shape and widens the canvas instead, so
// dialogs keep their phone size rather than growing with the screen's width.
//
// Its elements draw in their scene order within the canvas, from `sortingOrder` up (an element
// can add its own `orderOffset`), so a canvas at 20000 draws above the game's sprites and
// texts and below an ad screen (30000).
// Depends on: Component, Screen, Rect.
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/scene/Component.h"

namespace Engine::UI {

class Canvas : public Component {
 public:
  static constexpr int kDefaultSortingOrder = 20000;
  static constexpr float kPhoneAspect = 9.0f / 16.0f;
  float referenceWidth = 800;
  float widestAspect = 0;  // width / height; 0: always referenceWidth wide
  int sortingOrder = kDefaultSortingOrder;

  // Canvas units per screen pixel, and back.
  float unitsPerPixel() const;
  float pixelsPerUnit() const;
  // Width and height in canvas units.
  Vector2 size() const;
  // The whole canvas, (0, 0, size).
  Rect rect() const;
  // The screen's safe area (Screen::safeArea) in canvas units.
  Rect SafeArea() const;

  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;

  // The sorting order of an element's renderer: its canvas's order plus `orderOffset` (the
  // canvas default when it has none yet).
  static int OrderOf(const Component& element, int orderOffset);
};

}  // namespace Engine::UI
