// Word pictures of the pop-ups and banners ("Double!", "Streak x5", "TODAY'S BEST"): text
// rasterised from a system font, filled with a vertical gradient and a glossy upper band, a
// thick outline in a deep shade of the fill, and a soft drop shadow. A family's colours run
// along a ramp of stops with the picture's index, so later pictures look hotter.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/art/ArtParts.h"
#include "engine/art/Canvas.h"
#include "engine/art/DistanceField.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/art/TextRaster.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

namespace {

struct LabelStyle {
  float ppu = 100;
  int outline = 6;
  float outlineDarken = 0.62f;
  Vector2 shadowOffset = {0, 5};
  int shadowBlur = 3;
  Color shadowColor = Color(0, 0, 0, 0.55f);
  float shine = 0.3f;
};

struct Fill {
  Color top, bottom;
};

// The ramp's colours at u in [0, 1].
Fill RampAt(const nlohmann::json& ramp, float u) {
  if (!ramp.is_array() || ramp.empty()) return {Color::FromHex("#FFFFFF"), Color::FromHex("#C8D2F0")};
  const float at = u * float(ramp.size() - 1);
  const size_t i = std::min(size_t(at), ramp.size() - 1), j = std::min(i + 1, ramp.size() - 1);
  const float t = at - float(i);
  return {Mix(ColorParam(ramp[i], "top", "#FFFFFF"), ColorParam(ramp[j], "top", "#FFFFFF"), t),
          Mix(ColorParam(ramp[i], "bottom", "#C8D2F0"), ColorParam(ramp[j], "bottom", "#C8D2F0"), t)};
}

Canvas DrawLabel(const Coverage& text, const LabelStyle& st, Fill fill) {
  const int sx = int(std::ceil(std::fabs(st.shadowOffset.x))), sy = int(std::ceil(std::fabs(st.shadowOffset.y)));
  const int pad = st.outline + st.shadowBlur * 3 + std::max(sx, sy) + 2;
  const int w = text.w + 2 * pad, h = text.h + 2 * pad;
  const std::vector<float> alpha = text.Window(-pad, -pad, w, h).a;
  int inkTop = h, inkBottom = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (alpha[size_t(y * w + x)] > 0.5f) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
  if (inkBottom < inkTop) inkTop = 0, inkBottom = h - 1;
  const std::vector<float> dist = DistanceToMask(alpha, w, h);
  auto rim = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    const size_t i = size_t(y * w + x);
    return std::max(alpha[i], std::clamp(float(st.outline) + 0.5f - dist[i], 0.0f, 1.0f));
  };
  Canvas shadow(w, h);
  const int ox = int(std::lround(st.shadowOffset.x)), oy = int(std::lround(st.shadowOffset.y));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) shadow.Over(x, y, st.shadowColor.WithAlpha(st.shadowColor.a * rim(x - ox, y - oy)));
  shadow.Blur(st.shadowBlur);
  Canvas c(w, h);
  const Color outline = Lighten(fill.bottom, -st.outlineDarken);
  const float span = float(std::max(1, inkBottom - inkTop));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      c.Over(x, y, shadow.At(x, y));
      c.Over(x, y, outline.WithAlpha(rim(x, y)));
      const float a = alpha[size_t(y * w + x)];
      if (a <= 0) continue;
      const float t = std::clamp((float(y) + 0.5f - float(inkTop)) / span, 0.0f, 1.0f);
      Color col = Mix(fill.top, fill.bottom, t);
      // A glossy band over the upper part, fading out before the middle.
      if (t < 0.45f) col = Lighten(col, st.shine * (1 - t / 0.45f));
      c.Over(x, y, col.WithAlpha(a));
    }
  return c;
}

LabelStyle StyleOf(const nlohmann::json& q) {
  LabelStyle st;
  st.ppu = FloatParam(q, "pixelsPerUnit", st.ppu);
  st.outline = std::max(0, IntParam(q, "outline", st.outline));
  st.outlineDarken = FloatParam(q, "outlineDarken", st.outlineDarken);
  st.shadowOffset = Vector2Param(q, "shadowOffset", st.shadowOffset);
  st.shadowBlur = std::max(0, IntParam(q, "shadowBlur", st.shadowBlur));
  st.shadowColor = ColorParam(q, "shadowColor", "#0000008C");
  st.shine = FloatParam(q, "shine", st.shine);
  return st;
}

// The texts of a family: a list, or a pattern with {n} counted from `first`, `count` times,
// the last one followed by `lastSuffix`.
std::vector<std::string> TextsOf(const nlohmann::json& q) {
  std::vector<std::string> texts;
  if (q.contains("texts") && q["texts"].is_array()) {
    for (const auto& t : q["texts"])
      if (t.is_string()) texts.push_back(t.get<std::string>());
    return texts;
  }
  const std::string pattern = q.value("pattern", std::string());
  const int first = IntParam(q, "first", 1), count = std::clamp(IntParam(q, "count", 0), 0, 100);
  const size_t slot = pattern.find("{n}");
  for (int i = 0; i < count; ++i) {
    std::string text = pattern;
    if (slot != std::string::npos) text.replace(slot, 3, std::to_string(first + i));
    if (i == count - 1) text += q.value("lastSuffix", std::string());
    texts.push_back(text);
  }
  return texts;
}

// Colour bands by distance from the centre line, as fractions of the half width (sorted
// outwards), so a bar can show zones that pay differently; past the last band the fill stays.
Color ZoneAt(const nlohmann::json& zones, float fraction, Color fill) {
  if (!zones.is_array()) return fill;
  for (const auto& z : zones)
    if (z.is_object() && fraction < FloatParam(z, "until", 0)) return ColorParam(z, "color", "#FFFFFF");
  return fill;
}

struct PillLook {
  Color top, bottom, rim;
  float radius = 0, rimWidth = 0;
  float inset = 0;           // pixels between the canvas edge and the shape
  nlohmann::json zones;      // ZoneAt's bands; null for none
};

// A rounded rectangle over the whole canvas: a vertical gradient inside a rim.
void PaintPill(Canvas& c, const PillLook& look) {
  const float w = float(c.width()), h = float(c.height()), hw = w / 2, hh = h / 2;
  const bool zoned = look.zones.is_array();
  c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, hw, hh, hw - look.inset, hh - look.inset, look.radius); },
          [&](float x, float y, float d) {
            if (-d < look.rimWidth) return look.rim;
            const Color fill = Mix(look.top, look.bottom, y / h);
            const Color zone = ZoneAt(look.zones, std::fabs(x - hw) / hw, fill);
            // The zones keep the fill's shading, so the bar still reads as one rounded piece.
            return zoned ? Mix(zone, Lighten(zone, -0.25f), y / h) : zone;
          });
}

// A label on a rounded plate ("badge": top, bottom, rim, rimWidth, padX, padY in pixels), one
// picture, so that whatever shows or hides the label shows or hides its plate with it.
Canvas OnBadge(const Canvas& label, const nlohmann::json& q) {
  const int padX = std::clamp(IntParam(q, "padX", 8), 0, 256), padY = std::clamp(IntParam(q, "padY", 0), 0, 256);
  const int w = label.width() + 2 * padX, h = label.height() + 2 * padY;
  PillLook look;
  look.top = ColorParam(q, "top", "#E0187C");
  look.bottom = ColorParam(q, "bottom", "#9B1060");
  look.rim = ColorParam(q, "rim", "#FFD34A");
  look.inset = 3;
  look.radius = FloatParam(q, "radius", float(h) / 2 - look.inset);
  look.rimWidth = FloatParam(q, "rimWidth", 4);
  Canvas c(w, h);
  PaintPill(c, look);
  for (int y = 0; y < label.height(); ++y)
    for (int x = 0; x < label.width(); ++x) c.Over(x + padX, y + padY, label.At(x, y));
  return c;
}

void GenerateFamily(const nlohmann::json& q, const std::string& fontPath, GeneratedAssets& out) {
  const std::string prefix = q.value("prefix", std::string());
  if (prefix.empty()) {
    Log::Warning("art: a label family without a prefix is left out");
    return;
  }
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), std::clamp(IntParam(q, "pointSize", 72), 4, 400));
  if (!font) {
    Log::Error("art: cannot open font " + fontPath + ": " + TTF_GetError());
    return;
  }
  const LabelStyle st = StyleOf(q);
  const nlohmann::json ramp = q.value("ramp", nlohmann::json::array());
  const std::vector<std::string> texts = TextsOf(q);
  for (size_t i = 0; i < texts.size(); ++i) {
    const Coverage text = Rasterise(font, texts[i]);
    if (text.empty()) continue;
    const float u = texts.size() > 1 ? float(i) / float(texts.size() - 1) : 0.0f;
    Canvas c = DrawLabel(text, st, RampAt(ramp, u));
    if (q.contains("badge") && q["badge"].is_object()) c = OnBadge(c, q["badge"]);
    const std::string name = prefix + std::to_string(i);
    out.AddSprite(name, std::make_unique<Sprite>(name, c.ToTexture(), st.ppu));
  }
  TTF_CloseFont(font);
}

// The rounded strip behind a banner's window, drawn sliced; a "pivot" of [0, 0.5] makes a bar
// that grows from its left end.
void GeneratePill(const nlohmann::json& q, GeneratedAssets& out) {
  const std::string name = q.value("name", std::string("label_pill"));
  const int w = std::clamp(IntParam(q, "width", 192), 8, 2048), h = std::clamp(IntParam(q, "height", 64), 8, 1024);
  PillLook look;
  look.top = ColorParam(q, "top", "#2A3560");
  look.bottom = ColorParam(q, "bottom", "#1A2243");
  look.rim = ColorParam(q, "rim", "#5A6BB0");
  look.radius = FloatParam(q, "radius", float(h) / 2);
  look.rimWidth = FloatParam(q, "rimWidth", 3);
  look.zones = q.value("zones", nlohmann::json());
  Canvas c(w, h);
  PaintPill(c, look);
  const float border = std::min(look.radius + look.rimWidth, float(w) / 2 - 1);
  const Vector2 pivot = Vector2Param(q, "pivot", Vector2(0.5f, 0.5f));
  out.AddSprite(name, std::make_unique<Sprite>(name, c.ToTexture(), FloatParam(q, "pixelsPerUnit", 64), pivot,
                                               SpriteBorder{border, border, border, border}));
}

}  // namespace

void GenerateLabels(const nlohmann::json& p, GeneratedAssets& out) {
  if (!StartFontRasteriser()) return;
  const std::string fontPath = FontPath(p);
  if (p.contains("families") && p["families"].is_array())
    for (const auto& family : p["families"])
      if (family.is_object()) GenerateFamily(family, fontPath, out);
  if (p.contains("pills") && p["pills"].is_array())
    for (const auto& pill : p["pills"])
      if (pill.is_object()) GeneratePill(pill, out);
}

}  // namespace Engine::Art
