#pragma once
// A float RGBA drawing surface for generated art: anti-aliased shapes from signed distances,
// composited "over" with straight alpha, then copied into a Texture.
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace Engine {
class Texture;
}

namespace Engine::Art {

// Signed distance from (px, py) to a rounded rectangle centred at (cx, cy) with half-size
// (hw, hh) and corner radius r: negative inside.
float RoundedRectDistance(float px, float py, float cx, float cy, float hw, float hh, float r);
Color Mix(Color a, Color b, float t);
Color Lighten(Color c, float amount);  // amount < 0 darkens
Color Desaturate(Color c, float amount);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return _w; }
  int height() const { return _h; }
  Color At(int x, int y) const { return _px[size_t(y * _w + x)]; }

  // Composites `shade(x, y)` over every pixel, scaled by the coverage of the signed distance
  // field `dist` (anti-aliased over one pixel, pixel centres at +0.5).
  // Only pixels in [x0, x1) x [y0, y1) are visited when bounds are given (the shape's box).
  template <typename Dist, typename Shade>
  void Paint(const Dist& dist, const Shade& shade, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30) {
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > _w ? _w : x1;
    y1 = y1 > _h ? _h : y1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        const float d = dist(fx, fy);
        const float coverage = d >= 0.5f ? 0.0f : (d <= -0.5f ? 1.0f : 0.5f - d);
        if (coverage <= 0) continue;
        Color c = shade(fx, fy, d);
        c.a *= coverage;
        Over(x, y, c);
      }
  }
  void Over(int x, int y, Color c);
  // Blurs alpha and colour with a box filter of this radius, three passes (close to Gaussian).
  void Blur(int radius);
  // Transparent texels take the colour of their visible neighbours (alpha stays 0), so that a
  // filtered, enlarged sprite fades out at its edges without a dark fringe.
  std::shared_ptr<Texture> ToTexture() const;

 private:
  Color EdgeColour(int x, int y) const;

  int _w, _h;
  std::vector<Color> _px;
};

}  // namespace Engine::Art
