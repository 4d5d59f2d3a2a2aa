// Cells, shadows, glows, highlights, panels, buttons, particles and the shield badge.
#include <algorithm>
#include <cmath>

#include "engine/art/ArtParts.h"
#include "engine/art/Canvas.h"
#include "engine/art/GeneratedAssets.h"

namespace Engine::Art {

namespace {

// Stores the canvas as a sprite under `name`, anchored at its centre. A larger ppu makes the same
// pixels cover less of the world; without a border the sprite has no sliced edges.
void Add(GeneratedAssets& out, const std::string& name, const Canvas& c, float ppu, SpriteBorder border = {}) {
  out.AddSprite(name, std::make_unique<Sprite>(name, c.ToTexture(), ppu, Vector2(0.5f, 0.5f), border));
}

// Signed distance to a circle: negative inside, 0 on the edge, positive outside. With r = 10, a
// point 7 from the centre gives -3.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Paints a disc that fades from its centre to nothing at the rim. The radius comes from the width
// alone, so the canvas has to be square.
void Radial(Canvas& c, Color color, float falloff) {
  const float h = float(c.width()) / 2;
  c.Paint([&](float x, float y) { return Circle(x, y, h, h, h); },
          [&](float x, float y, float) {
            const float t = std::clamp(1.0f - std::hypot(x - h, y - h) / h, 0.0f, 1.0f);
            Color col = color;
            // Halfway out t is 0.5: a falloff of 1.6 leaves about 0.33 of the alpha, one of 0.8
            // about 0.57. Larger values gather the light at the centre.
            col.a *= std::pow(t, falloff);
            return col;
          });
}

// A gradient rounded rectangle with a rim, made to be drawn sliced.
void PaintPanel(Canvas& c, float radius, float border, Color top, Color bottom, Color rim, float rimWidth) {
  const float hw = float(c.width()) / 2, hh = float(c.height()) / 2;
  c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, hw, hh, hw, hh, radius); },
          [&](float, float y, float d) {
            const float t = y / float(c.height());
            // Inside the shape d is negative, so -d is the depth below the edge. The rim is tested
            // first and keeps its flat colour, free of the gradient.
            if (-d < rimWidth) return rim;
            Color col = Mix(top, bottom, t);
            // A thin light line just inside the rim at the top gives the panel an edge to catch light.
            if (-d < rimWidth + 2 && y < border) col = Lighten(col, 0.12f);
            return col;
          });
}

// A heater shield: a flat top with rounded corners, sides that curve into a point.
float ShieldDistance(float x, float y, float h, float w, float y0, float ym, float r) {
  // The rectangle runs from y0 down to ym + 2r and is then cut at ym. Its lower rounded corners
  // begin at ym + r, below the cut, so the sides are still straight where the arcs take over.
  const float top = std::max(RoundedRectDistance(x, y, h, (y0 + ym + 2 * r) / 2, w, (ym + 2 * r - y0) / 2, r), y - ym);
  // The two arcs' lens, cut well inside the top part so that no seam shows where they meet.
  const float R = 1.5f * w;
  // Taking the maximum intersects the two discs. Their centres lie 0.5w either side of h and their
  // radius is 1.5w, so at ym the lens spans h - w to h + w, exactly the width of the top. They
  // meet in a point about 1.41w below ym. The last term drops the part of the lens above ym -
  // 0.5w.
  const float bottom = std::max({Circle(x, y, h + 0.5f * w, ym, R), Circle(x, y, h - 0.5f * w, ym, R), ym - 0.5f * w - y});
  // The minimum joins the two parts into one shape.
  return std::min(top, bottom);
}

// The shield badge: a metal face with a dark rim, its left half lit, over a soft drop shadow,
// so that a light count on it reads on every block colour.
void GenerateShield(const nlohmann::json& q, float ppu, GeneratedAssets& out) {
  const int n = IntParam(q, "size", 48);
  const Color top = ColorParam(q, "top", "#F2F6FF"), bottom = ColorParam(q, "bottom", "#A9B9E2");
  const Color rim = ColorParam(q, "rim", "#2E3F77");
  const float rimWidth = FloatParam(q, "rimWidth", 2.5f), shadowAlpha = FloatParam(q, "shadowAlpha", 0.45f);
  Canvas c(n, n);
  // The outline is set in fractions of the size, so the badge keeps its proportions at any
  // resolution; rimWidth stays in pixels and does not scale with it.
  const float h = float(n) / 2, w = 0.38f * float(n), y0 = 0.1f * float(n), ym = 0.45f * float(n), r = 0.16f * float(n);
  const float drop = 0.04f * float(n);
  // Subtracting drop from y moves the outline down, by 1.92 pixels at size 48. The shadow has to
  // be painted and blurred before the face, or the blur would soften the face too.
  c.Paint([&](float x, float y) { return ShieldDistance(x, y - drop, h, w, y0, ym, r); },
          [&](float, float, float) { return Color(0, 0, 0, shadowAlpha); });
  c.Blur(std::max(1, n / 24));
  c.Paint([&](float x, float y) { return ShieldDistance(x, y, h, w, y0, ym, r); },
          [&](float x, float y, float d) {
            if (-d < rimWidth) return rim;
            // The gradient runs from the top edge to 0.85 of the height, 4.8 to 40.8 at size 48;
            // the clamp holds the bottom colour from there to the point.
            Color col = Mix(top, bottom, std::clamp((y - y0) / (float(n) * 0.85f - y0), 0.0f, 1.0f));
            if (x < h) col = Lighten(col, 0.06f);
            // A lighter band 1.5 pixels wide follows the inside of the rim and comes on top of the
            // left half's light.
            if (-d < rimWidth + 1.5f) col = Lighten(col, 0.25f);
            return col;
          });
  Add(out, "shield", c, ppu);
}

}  // namespace

// Each block reads its own section of `p`. A missing section becomes an empty object, so the
// defaults written here apply; `p` itself must be a JSON object, because value() throws on other
// types.
void GenerateUi(const nlohmann::json& p, GeneratedAssets& out) {
  const float ppu = FloatParam(p, "pixelsPerUnit", 64);
  {
    const nlohmann::json q = p.value("emptyCell", nlohmann::json::object());
    const int n = IntParam(q, "size", 64);
    const float inset = FloatParam(q, "inset", 3), r = FloatParam(q, "radius", 9);
    const Color col = ColorParam(q, "color", "#222C47");
    Canvas c(n, n);
    const float h = float(n) / 2;
    c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, h, h, h - inset, h - inset, r); },
            [&](float, float, float d) { return d > -1.2f ? Lighten(col, -0.2f) : col; });
    // Scaling ppu with the size keeps the cell 64 / ppu units wide at any resolution: at 64 pixels
    // per unit, a 128 pixel picture gets 128 and still covers one unit.
    Add(out, "cell_empty", c, ppu * float(n) / 64.0f);
  }
  {
    const nlohmann::json q = p.value("shadow", nlohmann::json::object());
    const int n = IntParam(q, "size", 64);
    // The inset leaves a transparent margin for the blur to spread into; a small inset with a wide
    // blur would cut the shadow off at the picture's edge.
    const float inset = FloatParam(q, "inset", 8), r = FloatParam(q, "radius", 12);
    Canvas c(n, n);
    const float h = float(n) / 2;
    c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, h, h, h - inset, h - inset, r); },
            [&](float, float, float) { return Color(0, 0, 0, FloatParam(q, "alpha", 0.55f)); });
    c.Blur(IntParam(q, "blur", 5));
    Add(out, "shadow", c, ppu);
  }
  {
    const nlohmann::json q = p.value("glow", nlohmann::json::object());
    Canvas c(IntParam(q, "size", 96), IntParam(q, "size", 96));
    Radial(c, ColorParam(q, "color", "#FFFFFF"), FloatParam(q, "falloff", 1.6f));
    // The factor 0.75 makes the glow a third wider than a cell: 96 pixels at a ppu of 72 cover
    // 1.33 units. The size again changes only the detail.
    Add(out, "glow", c, ppu * float(c.width()) / 64.0f * 0.75f);
  }
  {
    const nlohmann::json q = p.value("highlight", nlohmann::json::object());
    const int n = IntParam(q, "size", 64);
    // `edge` is the opacity of the centre; the 4 pixel rim is always opaque. Both replace the
    // alpha of the configured colour.
    const float inset = FloatParam(q, "inset", 2), r = FloatParam(q, "radius", 10), edge = FloatParam(q, "edge", 0.55f);
    const Color col = ColorParam(q, "color", "#FFFFFF");
    Canvas c(n, n);
    const float h = float(n) / 2;
    c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, h, h, h - inset, h - inset, r); },
            [&](float, float, float d) {
              Color k = col;
              // Bright rim, softer centre: it reads over both empty cells and blocks.
              k.a = -d < 4 ? 1.0f : edge;
              return k;
            });
    Add(out, "highlight", c, ppu * float(n) / 64.0f);
  }
  {
    const nlohmann::json q = p.value("panel", nlohmann::json::object());
    const int n = IntParam(q, "size", 96);
    // The border serves twice: as the limit of the light line at the top and as the sprite's slice
    // width. Keep it at least as large as the radius, or the rounded corners reach into the
    // stretched part.
    const float border = FloatParam(q, "border", 28);
    Canvas c(n, n);
    PaintPanel(c, FloatParam(q, "radius", 22), border, ColorParam(q, "top", "#2F3C63"), ColorParam(q, "bottom", "#222C4A"),
               ColorParam(q, "rim", "#5266A0"), FloatParam(q, "rimWidth", 3));
    Add(out, "panel", c, ppu, {border, border, border, border});
  }
  {
    const nlohmann::json q = p.value("button", nlohmann::json::object());
    const int w = IntParam(q, "width", 128), h = IntParam(q, "height", 64);
    const float border = FloatParam(q, "border", 28), r = FloatParam(q, "radius", 22);
    const Color top = ColorParam(q, "top", "#FFB13B"), bottom = ColorParam(q, "bottom", "#F07C1F");
    const float rimDark = FloatParam(q, "rimDark", 0.35f), pressed = FloatParam(q, "pressedDarken", 0.18f);
    // Both states share size, radius and border, so swapping the sprites does not move the
    // button's outline. At the defaults the slices leave a middle of 72 x 8 pixels to stretch.
    Canvas up(w, h), down(w, h);
    PaintPanel(up, r, border, Lighten(top, 0.05f), bottom, Lighten(bottom, -rimDark), 3);
    // The pressed state darkens the rim by both amounts, 0.35 + 0.18 = 0.53, so it stays darker
    // than the face.
    PaintPanel(down, r, border, Lighten(top, -pressed), Lighten(bottom, -pressed), Lighten(bottom, -rimDark - pressed), 3);
    Add(out, "button", up, ppu, {border, border, border, border});
    Add(out, "button_pressed", down, ppu, {border, border, border, border});
  }
  {
    const nlohmann::json q = p.value("particle", nlohmann::json::object());
    Canvas c(IntParam(q, "size", 24), IntParam(q, "size", 24));
    Radial(c, Color::White(), 0.8f);
    Add(out, "particle", c, ppu);
  }
  {
    const nlohmann::json q = p.value("spark", nlohmann::json::object());
    const int n = IntParam(q, "size", 32);
    Canvas c(n, n);
    const float h = float(n) / 2;
    // A four-pointed star: the sum of two thin diamonds.
    c.Paint([&](float x, float y) {
              const float dx = std::fabs(x - h), dy = std::fabs(y - h);
              // The minimum joins a tall and a wide diamond, each reaching h along its long axis
              // and 0.18h across. With h = 16, the offset (0, 15) gives -1 and is inside, while
              // (3, 3) gives about 3.7 and is outside.
              return std::min(dx / 0.18f + dy, dx + dy / 0.18f) - h;
            },
            [&](float x, float y, float) {
              Color col = Color::White();
              // The star is opaque out to 0.2h and fades to an alpha of 0.2 at its tips.
              col.a = std::clamp(1.2f - std::hypot(x - h, y - h) / h, 0.0f, 1.0f);
              return col;
            });
    Add(out, "spark", c, ppu);
  }
  {
    const nlohmann::json q = p.value("shard", nlohmann::json::object());
    const int n = IntParam(q, "size", 20);
    Canvas c(n, n);
    const float h = float(n) / 2, r = FloatParam(q, "radius", 4);
    // A chip of a block: white so that a burst takes the block's colour, lit from the top left.
    c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, h, h, h - 1, h - 1, r); },
            [&](float x, float y, float) { return Lighten(Color(0.86f, 0.86f, 0.86f, 1), 0.3f * (1 - (x + y) / float(n))); });
    Add(out, "shard", c, ppu);
  }
  GenerateShield(p.value("shield", nlohmann::json::object()), ppu, out);
}

}  // namespace Engine::Art
