// Digit and punctuation sprites for sprite fonts, rasterised from a system font.
//
// assets/art/glyphs.json: the top level is the white set "glyph_*" (renderers tint it), each
// glyph as wide as the font's advance, with a hard dark outline. "sets" adds styled sets named
// by their sprite prefix ("score" -> "score_0", "score_period"), all from the same font file:
//   pointSize, characters, fillTop/fillBottom (a vertical gradient over the digits' height),
//   outline (px), outlineSoftness (px), outlineColor, shadowOffset [x, y] (px, y down),
//   shadowBlur (px), shadowColor, pixelsPerUnit (default: the digits' height with their outline,
//   so that a scale of 1 draws a digit one unit tall).
// A styled glyph is trimmed to its ink plus a padding that is the same for every glyph of the
// set, so its sprite width is its advance and a font takes that padding back with one spacing.
// Every glyph of a set shares its height and baseline, so a row of them lines up.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/art/ArtParts.h"
#include "engine/art/Canvas.h"
#include "engine/art/DistanceField.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/art/GlyphNames.h"
#include "engine/art/TextRaster.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

namespace {

// Half-open pixel box; empty when x1 <= x0.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box Union(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

struct GlyphStyle {
  Color fillTop = Color::White(), fillBottom = Color::White();
  float outline = 3, softness = 0;
  Color outlineColor = Color::FromHex("#00000080");
  int shadowX = 0, shadowY = 0, shadowBlur = 0;
  Color shadowColor = Color::Clear();
  bool trim = false;
  float pixelsPerUnit = 0;  // 0: derived from the digits' height
};

GlyphStyle ReadStyle(const nlohmann::json& p) {
  GlyphStyle s;
  s.trim = true;
  s.fillTop = ColorParam(p, "fillTop", "#FFFFFF");
  s.fillBottom = ColorParam(p, "fillBottom", "#FFFFFF");
  s.outline = std::max(0.0f, FloatParam(p, "outline", 3));
  s.softness = std::max(0.0f, FloatParam(p, "outlineSoftness", 0));
  s.outlineColor = ColorParam(p, "outlineColor", "#000000C0");
  const Vector2 shadow = Vector2Param(p, "shadowOffset", {0, 0});
  s.shadowX = int(shadow.x);
  s.shadowY = int(shadow.y);
  s.shadowBlur = std::clamp(IntParam(p, "shadowBlur", 0), 0, 8);
  s.shadowColor = ColorParam(p, "shadowColor", "#00000000");
  s.pixelsPerUnit = std::max(0.0f, FloatParam(p, "pixelsPerUnit", 0));
  return s;
}

Box InkBounds(const Coverage& c) {
  Box b{c.w, c.h, 0, 0};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.a[size_t(y * c.w + x)] > 0.02f) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
  return b.empty() ? Box{} : b;
}

float SmoothStep(float lo, float hi, float x) {
  const float t = std::clamp((x - lo) / std::max(1e-4f, hi - lo), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Draws one glyph: `crop` is the part of the coverage kept, `band` the rows its gradient spans.
std::shared_ptr<Texture> DrawGlyph(const Coverage& cov, Box crop, Box band, const GlyphStyle& st, int padX, int padY) {
  const int w = crop.x1 - crop.x0 + 2 * padX, h = crop.y1 - crop.y0 + 2 * padY;
  const int ox = crop.x0 - padX, oy = crop.y0 - padY;  // canvas pixel -> coverage pixel
  const std::vector<float> dist = DistanceToMask(cov.Window(ox, oy, w, h).a, w, h);
  // The pixel centre's distance to the ink edge is about half a pixel less than to the
  // nearest inked centre.
  std::vector<float> rim(size_t(w * h));
  for (size_t i = 0; i < rim.size(); ++i)
    rim[i] = st.outline <= 0 ? 0.0f
                             : 1 - SmoothStep(st.outline - st.softness * 0.5f, st.outline + 1 + st.softness * 0.5f,
                                              dist[i] - 0.5f);
  auto rimAt = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : rim[size_t(y * w + x)]; };
  Canvas c(w, h);
  if (st.shadowColor.a > 0) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float a = std::max(rimAt(x - st.shadowX, y - st.shadowY), cov.At(x + ox - st.shadowX, y + oy - st.shadowY));
        c.Over(x, y, st.shadowColor.WithAlpha(st.shadowColor.a * a));
      }
    c.Blur(st.shadowBlur);
  }
  const float bandH = float(std::max(1, band.y1 - band.y0));
  for (int y = 0; y < h; ++y) {
    const Color fill = Mix(st.fillTop, st.fillBottom, std::clamp((float(y + oy) + 0.5f - band.y0) / bandH, 0.0f, 1.0f));
    for (int x = 0; x < w; ++x) {
      c.Over(x, y, st.outlineColor.WithAlpha(st.outlineColor.a * rim[size_t(y * w + x)]));
      c.Over(x, y, fill.WithAlpha(fill.a * cov.At(x + ox, y + oy)));
    }
  }
  return c.ToTexture();
}

// One set of glyph sprites named `set` + "_" + suffix.
void GenerateSet(const std::string& fontPath, const std::string& set, const nlohmann::json& p, const GlyphStyle& st,
                 GeneratedAssets& out) {
  const int pt = std::clamp(IntParam(p, "pointSize", 72), 4, 512);
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pt);
  if (!font) {
    Log::Error("art: cannot open font " + fontPath + ": " + TTF_GetError());
    return;
  }
  std::string chars;
  for (char ch : p.value("characters", std::string("0123456789")))
    if (!GlyphSuffix(ch).empty() && chars.find(ch) == std::string::npos) chars.push_back(ch);
  std::vector<Coverage> glyphs;
  Box all, digits;
  for (char ch : chars) {
    glyphs.push_back(Rasterise(font, std::string(1, ch)));
    const Box ink = InkBounds(glyphs.back());
    all = all.Union(ink);
    if (ch >= '0' && ch <= '9') digits = digits.Union(ink);
  }
  TTF_CloseFont(font);
  if (digits.empty()) digits = all;
  const int rimPad = int(std::ceil(st.outline + st.softness * 0.5f)) + 1;
  const int shadowSpread = 3 * st.shadowBlur;  // three box passes
  const int padX = rimPad + (st.shadowColor.a > 0 ? std::abs(st.shadowX) + shadowSpread : 0);
  const int padY = rimPad + (st.shadowColor.a > 0 ? std::abs(st.shadowY) + shadowSpread : 0);
  const float ppu = st.pixelsPerUnit > 0 ? st.pixelsPerUnit : float(digits.y1 - digits.y0) + 2 * st.outline;
  for (size_t i = 0; i < chars.size(); ++i) {
    const Coverage& cov = glyphs[i];
    if (cov.w == 0) continue;
    Box crop{0, 0, cov.w, cov.h};
    if (st.trim) {
      const Box ink = InkBounds(cov);
      if (ink.empty()) continue;
      crop = {ink.x0, all.y0, ink.x1, all.y1};
    }
    const std::string name = GlyphSpriteName(set, chars[i]);
    out.AddSprite(name, std::make_unique<Sprite>(name, DrawGlyph(cov, crop, digits, st, padX, padY), ppu));
  }
}

}  // namespace

void GenerateGlyphs(const nlohmann::json& p, GeneratedAssets& out) {
  if (!StartFontRasteriser()) return;
  const std::string fontPath = FontPath(p);
  GlyphStyle white;
  white.outline = float(IntParam(p, "outline", 3));
  white.outlineColor = ColorParam(p, "outlineColor", "#00000080");
  white.pixelsPerUnit = FloatParam(p, "pixelsPerUnit", 96);
  GenerateSet(fontPath, "glyph", p, white, out);
  if (!p.contains("sets") || !p["sets"].is_object()) return;
  for (const auto& [set, params] : p["sets"].items()) {
    if (set == "glyph" || set.empty() || !params.is_object()) {
      Log::Warning("art: glyph set \"" + set + "\" skipped (a set is an object and not named \"glyph\")");
      continue;
    }
    GenerateSet(fontPath, set, params, ReadStyle(params), out);
  }
}

}  // namespace Engine::Art
