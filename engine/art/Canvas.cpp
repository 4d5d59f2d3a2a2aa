/*
 * Supplies the distance and colour maths for drawn shapes and the pixel store they land in. Over
 * composites into float pixels with straight alpha, Blur softens them and ToTexture rounds them to
 * bytes. Wherever pixels are combined, colours are weighted by alpha, so a pixel's colour counts
 * only as far as it is visible.
 */
#include "engine/art/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace Engine::Art {

// With centre (0, 0), half-size 10 and r = 4, the point (10, 0) has qx = 4 and qy = -6, giving 4 +
// 0 - 4 = 0, on the edge. The centre has qx = qy = -6, giving 0 - 6 - 4 = -10.
float RoundedRectDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
  // A radius above the half-size would turn the straight part, hw - r or hh - r, negative.
  r = std::min({r, hw, hh});
  const float qx = std::fabs(px - cx) - (hw - r);
  const float qy = std::fabs(py - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// t is not clamped here: values outside 0..1 overshoot both colours, so Lighten caps its amount
// first.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white or black target carries c's own alpha, so opacity does not change.
Color Lighten(Color c, float amount) {
  if (amount >= 0) return Mix(c, Color(1, 1, 1, c.a), std::min(1.0f, amount));
  return Mix(c, Color(0, 0, 0, c.a), std::min(1.0f, -amount));
}

Color Desaturate(Color c, float amount) {
  // The weights sum to 1, so a grey keeps its value.
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return Mix(c, Color(l, l, l, c.a), amount);
}

// Sizes below 1 become 1, so there is at least one pixel.
Canvas::Canvas(int width, int height) : _w(std::max(1, width)), _h(std::max(1, height)), _px(size_t(_w * _h), Color::Clear()) {}

void Canvas::Over(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= _w || y >= _h || c.a <= 0) return;
  Color& d = _px[size_t(y * _w + x)];
  const float a = c.a + d.a * (1 - c.a);
  if (a <= 0) return;
  // Dividing by the new alpha returns to straight colour. White at alpha 0.5 over opaque black: a
  // = 0.5 + 1 * 0.5 = 1, and each channel is 0.5.
  d = {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
       (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
}

void Canvas::Blur(int radius) {
  if (radius <= 0) return;
  // Premultiply so transparent pixels do not bleed black into the colour.
  std::vector<Color> buf(_px.size());
  for (size_t i = 0; i < _px.size(); ++i) buf[i] = {_px[i].r * _px[i].a, _px[i].g * _px[i].a, _px[i].b * _px[i].a, _px[i].a};
  std::vector<Color> tmp(buf.size());
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? _w : _h, lines = horizontal ? _h : _w;
    for (int l = 0; l < lines; ++l)
      for (int i = 0; i < n; ++i) {
        Color s = Color::Clear();
        int count = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int j = i + k;
          // Pixels beyond the border count as transparent: with radius 1, an opaque row's end
          // pixel averages (0 + 1 + 1) / 3 in one pass.
          if (j < 0 || j >= n) { ++count; continue; }
          const Color& c = horizontal ? buf[size_t(l * _w + j)] : buf[size_t(j * _w + l)];
          s = {s.r + c.r, s.g + c.g, s.b + c.b, s.a + c.a};
          ++count;
        }
        Color& out = horizontal ? tmp[size_t(l * _w + i)] : tmp[size_t(i * _w + l)];
        out = {s.r / float(count), s.g / float(count), s.b / float(count), s.a / float(count)};
      }
    // The result becomes the input of the next pass, so buf holds the latest picture.
    buf.swap(tmp);
  };
  for (int p = 0; p < 3; ++p) {
    pass(true);
    pass(false);
  }
  for (size_t i = 0; i < _px.size(); ++i) {
    const float a = buf[i].a;
    // Back to straight alpha; the threshold avoids dividing by almost nothing.
    _px[i] = a > 1e-5f ? Color(buf[i].r / a, buf[i].g / a, buf[i].b / a, a) : Color::Clear();
  }
}

// The colour a filtered draw blends into from a transparent texel: the alpha-weighted mean of
// its visible neighbours, so edges fade out in their own colour instead of darkening.
Color Canvas::EdgeColour(int x, int y) const {
  float r = 0, g = 0, b = 0, weight = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= _w || ny >= _h) continue;
      const Color& n = _px[size_t(ny * _w + nx)];
      r += n.r * n.a;
      g += n.g * n.a;
      b += n.b * n.a;
      weight += n.a;
    }
  return weight > 0 ? Color(r / weight, g / weight, b / weight, 0) : Color(0, 0, 0, 0);
}

std::shared_ptr<Texture> Canvas::ToTexture() const {
  auto tex = std::make_shared<Texture>(_w, _h);
  uint8_t* base = tex->pixels();
  auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (int y = 0; y < _h; ++y) {
    uint8_t* row = base + y * tex->pitch();
    for (int x = 0; x < _w; ++x) {
      const Color& stored = _px[size_t(y * _w + x)];
      // The test uses the rounded alpha: 0.001 becomes byte 0, so that pixel takes its neighbours'
      // colour too.
      const Color c = byte(stored.a) == 0 ? EdgeColour(x, y) : stored;
      row[x * 4 + 0] = byte(c.r);
      row[x * 4 + 1] = byte(c.g);
      row[x * 4 + 2] = byte(c.b);
      row[x * 4 + 3] = byte(stored.a);
    }
  }
  tex->MarkDirty();
  return tex;
}

}  // namespace Engine::Art
