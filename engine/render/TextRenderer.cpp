#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/RendererPass.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
// Straight-alpha "over" into an RGBA32 surface. SDL's own blend would darken the glyph edges
// on the transparent target (it blends colour with the destination's black).
void BlitOver(SDL_Surface* src, SDL_Surface* dst, int ox, int oy, float alpha) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return;
  for (int y = 0; y < s->h; ++y) {
    const int dy = oy + y;
    if (dy < 0 || dy >= dst->h) continue;
    const Uint8* srow = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8* drow = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
    for (int x = 0; x < s->w; ++x) {
      const int dx = ox + x;
      if (dx < 0 || dx >= dst->w) continue;
      const Uint8* sp = srow + x * 4;
      Uint8* dp = drow + dx * 4;
      const float sa = sp[3] / 255.0f * alpha, da = dp[3] / 255.0f;
      const float a = sa + da * (1 - sa);
      if (a <= 0) continue;
      for (int c = 0; c < 3; ++c) dp[c] = Uint8((sp[c] * sa + dp[c] * da * (1 - sa)) / a + 0.5f);
      dp[3] = Uint8(a * 255.0f + 0.5f);
    }
  }
  SDL_FreeSurface(s);
}
}  // namespace

TextRenderer::Key TextRenderer::MakeKey(float pixelsPerUnit) const {
  return Key{text, fontSize, lineSpacing, int(std::lround(fontSize * pixelsPerUnit)), rectSize, int(alignment),
             int(verticalAlignment), wordWrap, richText, bold, fontPath};
}

void TextRenderer::Rebuild(const Key& key, float pixelsPerUnit) const {
  _key = key;
  _built = true;
  _ppu = pixelsPerUnit;
  std::vector<TextRun> runs = ParseRichText(text, richText);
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
  const int w = std::max(1, int(std::ceil(s.boxWidth))), h = std::max(1, int(std::ceil(s.boxHeight)));
  if (!_texture || _texture->width() != w || _texture->height() != h) _texture = std::make_shared<Texture>(w, h);
  SDL_Surface* target = _texture->surface();
  SDL_FillRect(target, nullptr, 0);
  for (const PlacedText& piece : _layout.pieces) {
    if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
    const TextRun& run = runs[size_t(piece.run)];
    const std::string& path = fontPath.empty() ? Font::DefaultPath(run.bold) : fontPath;
    TTF_Font* font = Font::Get(path, piece.pixelSize);
    if (!font) continue;
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{byte(run.color.r), byte(run.color.g), byte(run.color.b), 255});
    if (!glyphs) continue;
    BlitOver(glyphs, target, int(std::lround(piece.x)), int(std::lround(piece.y)), run.color.a);
    SDL_FreeSurface(glyphs);
  }
  _texture->MarkDirty();
}

void TextRenderer::Draw(DrawContext& context) {
  if (text.empty() || rectSize.x <= 0 || rectSize.y <= 0) return;
  const Vector3 scale = transform().lossyScale();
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
  if (!_built || !(MakeKey(_ppu) == _key)) Rebuild(MakeKey(_ppu), _ppu);
  const Vector3 local = transform().InverseTransformPoint(world);
  // Local units -> layout pixels, y down from the box's top.
  const Vector2 p{(local.x + rectSize.x / 2) * _ppu, (rectSize.y / 2 - local.y) * _ppu};
  for (const auto& [id, box] : _layout.links)
    if (box.Contains(p)) return id;
  return "";
}

Rect TextRenderer::textBounds() const {
  if (!_built) Rebuild(MakeKey(_ppu), _ppu);
  if (_layout.pieces.empty()) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const PlacedText& p : _layout.pieces) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + p.width);
    y1 = std::max(y1, p.y + p.height);
  }
  return Rect::MinMaxRect(x0 / _ppu - rectSize.x / 2, rectSize.y / 2 - y1 / _ppu, x1 / _ppu - rectSize.x / 2,
                          rectSize.y / 2 - y0 / _ppu);
}

}  // namespace Engine
