#pragma once
// A text component: UTF-8 text with inline tags (see TextLayout.h), laid out in a box of
// `rectSize` world units centred on its object, drawn in the same sorted pass as sprites.
// The text is rasterised at the size it covers on screen, and again only when the text, its
// settings or that size change.
// Depends on: Renderer, TextLayout, Font, Texture.
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace Engine {

class TextRenderer : public Renderer {
 public:
  std::string text;
  float fontSize = 0.5f;  // em size in world units
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  Vector2 rectSize = {4, 1};
  bool wordWrap = true;
  bool richText = true;
  bool bold = false;
  float lineSpacing = 1.0f;
  std::string fontPath;  // empty: DejaVu Sans

  void SetText(std::string t) { text = std::move(t); }
  // The id of the link under a world point, or "" (uses the layout of the last draw, or lays
  // the text out at 100 pixels per unit when it was never drawn).
  std::string LinkAt(Vector3 world) const;
  // Local box of the laid-out text in world units (x, y of the bottom-left, relative to the
  // object), from the last layout.
  Rect textBounds() const;

  void Draw(DrawContext& context) override;

 private:
  struct Key {
    std::string text;
    float fontSize, lineSpacing;
    int pixelSize;
    Vector2 box;
    int align, valign;
    bool wrap, rich, bold;
    std::string font;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(float pixelsPerUnit) const;
  void Rebuild(const Key& key, float pixelsPerUnit) const;

  mutable Key _key{};
  mutable bool _built = false;
  mutable float _ppu = 100;  // pixels per local unit of the last layout
  mutable TextLayoutResult _layout;
  mutable std::shared_ptr<Texture> _texture;
};

}  // namespace Engine
