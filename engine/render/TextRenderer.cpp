/*
 * Draws a text as one textured quad and answers questions about its layout from a cache. MakeKey
 * captures the inputs that affect the pixels, and Rebuild parses, lays out and rasterises when
 * that key changes. Draw chooses the pixels per unit, and LinkAt and textBounds reuse the last
 * value to convert between layout pixels and local units.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RendererPass.h"
#include "engine/render/TextRaster.h"
#include "engine/scene/Transform.h"

namespace Engine {

// `color` is left out because Draw applies it as the quad's tint. The font's pixel size is
// rounded, so small zoom changes reuse the texture: size 0.5 gives 50 at both 100 and 100.5 pixels
// per unit.
TextRenderer::Key TextRenderer::MakeKey(float pixelsPerUnit) const {
  return Key{text, fontSize, lineSpacing, int(std::lround(fontSize * pixelsPerUnit)), rectSize, int(alignment),
             int(verticalAlignment), wordWrap, richText, bold, fontPath};
}

void TextRenderer::Rebuild(const Key& key, float pixelsPerUnit) const {
  _key = key;
  _built = true;
  _ppu = pixelsPerUnit;
  std::vector<TextRun> runs = ParseRichText(text, richText);
  // Set after parsing, so a </b> in the text cannot switch the component's own bold off.
  if (bold)
    for (TextRun& r : runs) r.bold = true;
  TextLayoutSettings s;
  s.boxWidth = rectSize.x * pixelsPerUnit;
  s.boxHeight = rectSize.y * pixelsPerUnit;
  s.basePixelSize = fontSize * pixelsPerUnit;
  s.wrap = wordWrap;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.verticalAlignment = verticalAlignment;
  s.fontPath = fontPath;
  s.boldFontPath = fontPath;
  _layout = LayoutText(runs, s);
  RasterizeText(runs, _layout, fontPath, int(std::ceil(s.boxWidth)), int(std::ceil(s.boxHeight)), _texture);
}

void TextRenderer::Draw(DrawContext& context) {
  if (text.empty() || rectSize.x <= 0 || rectSize.y <= 0) return;
  const Vector3 scale = transform().lossyScale();
  // Only the vertical scale counts. The lower bound keeps a flattened object from giving 0, which
  // textBounds would divide by.
  const float ppu = context.pixelsPerUnit() * std::max(1e-4f, std::fabs(scale.y));
  const Key key = MakeKey(ppu);
  if (!_built || !(key == _key)) Rebuild(key, ppu);
  const float hw = rectSize.x / 2, hh = rectSize.y / 2;
  const Transform& t = transform();
  const Vector3 corners[4] = {t.TransformPoint({-hw, -hh, 0}), t.TransformPoint({hw, -hh, 0}), t.TransformPoint({hw, hh, 0}),
                              t.TransformPoint({-hw, hh, 0})};
  context.DrawQuad(_texture.get(), corners, 0, 0, 1, 1, color);
}

std::string TextRenderer::LinkAt(Vector3 world) const {
  // Checks for changed text or settings at the last draw's resolution, so a query never changes
  // the resolution.
  if (!_built || !(MakeKey(_ppu) == _key)) Rebuild(MakeKey(_ppu), _ppu);
  const Vector3 local = transform().InverseTransformPoint(world);
  // Local units -> layout pixels, y down from the box's top.
  const Vector2 p{(local.x + rectSize.x / 2) * _ppu, (rectSize.y / 2 - local.y) * _ppu};
  for (const auto& [id, box] : _layout.links)
    if (box.Contains(p)) return id;
  return "";
}

Rect TextRenderer::textBounds() const {
  // Later changes to the text show up here only once Draw or LinkAt has rebuilt the layout.
  if (!_built) Rebuild(MakeKey(_ppu), _ppu);
  if (_layout.pieces.empty()) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const PlacedText& p : _layout.pieces) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + p.width);
    y1 = std::max(y1, p.y + p.height);
  }
  // The y axis flips, so the largest pixel y becomes the bottom edge.
  return Rect::MinMaxRect(x0 / _ppu - rectSize.x / 2, rectSize.y / 2 - y1 / _ppu, x1 / _ppu - rectSize.x / 2,
                          rectSize.y / 2 - y0 / _ppu);
}

}  // namespace Engine
