#pragma once
// A text box of a UI element: UTF-8 with the rich-text tags of TextLayout.h (<b>, <size>,
// <color>, <alpha>, <link="id">), laid out in the element's rectangle at scale 1 and
// rasterised (again only when the text or its settings change). A scaled element draws those
// same lines: stretched while its size on screen changes (a popup growing in), rasterised at
// the pixels it covers once that size holds still. Laying out again at another pixel size
// would break the lines elsewhere, and a line more than the box holds would be cut.
//
// Auto-size: with autoSize the font size is the largest from fontSizeMin to fontSizeMax (in
// steps of at most 1 unit, then exactly) at which the text fits the rectangle (wrapped lines
// within the width, their height within the height); at fontSizeMin it may still overflow.
// Without it the size is fontSize. renderedFontSize() is the size in use; preferredHeight()
// the height the laid-out text takes at the current width (what a layout stacks by).
// Depends on: Renderer, UIRect, TextLayout, Font, Texture.
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace Engine {
class Texture;
}

namespace Engine::UI {

class Text : public Renderer {
 public:
  std::string text;
  float fontSize = 36;  // canvas units (em size)
  bool autoSize = false;
  float fontSizeMin = 18, fontSizeMax = 72;
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  bool wordWrap = true;
  bool richText = true;
  bool bold = false;
  float lineSpacing = 1.0f;
  std::string fontPath;  // empty: DejaVu Sans
  bool raycastTarget = false;
  int orderOffset = 0;
  // Set by an input field while editing: a caret bar after the last character, and a text
  // wider than the box showing its end (so the caret stays in view). Neither is part of the
  // layout: sizes hold still while the caret blinks.
  bool caretVisible = false;
  bool showEnd = false;

  void SetText(std::string t) { text = std::move(t); }
  // The font size the text is laid out with (autoSize applied), canvas units.
  float renderedFontSize() const;
  // Height of the laid-out text at the element's current width, canvas units (0 for "").
  float preferredHeight() const;
  // The id of the link under a screen point, or "".
  std::string LinkAt(Vector2 screen) const;
  // Layouts and rasterisations made so far: what the cache saved (tests, benchmarks).
  unsigned layouts() const { return _layouts; }
  unsigned rasters() const { return _rasters; }

  void Draw(DrawContext& context) override;

  Text();
  ~Text() override;

 protected:
  void OnEnable() override;

 private:
  void LateUpdate() override;
  struct Cache;
  struct Laid;
  // The layout at scale 1: sizes, heights, links and what is drawn, at any scale.
  const Laid& Measured() const;
  // The scale to rasterise at for a box drawn `pixels` large (layout pixels x that scale).
  float RasterScale(Vector2 pixels) const;
  // How far the text moves left so that its end shows (showEnd), layout pixels.
  float EndShift(const Laid& laid) const;
  void DrawCaret(DrawContext& context, const Laid& laid, Rect box, float shift) const;
  mutable std::unique_ptr<Cache> _cache;
  mutable unsigned _layouts = 0, _rasters = 0;
};

}  // namespace Engine::UI
