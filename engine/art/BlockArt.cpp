// Blocks (bevelled, with a shine), their faded "unusable" look, and the board backgrounds.
#include <algorithm>
#include <cmath>

#include "engine/art/ArtParts.h"
#include "engine/art/Canvas.h"
#include "engine/art/GeneratedAssets.h"

namespace Engine::Art {

namespace {

struct BlockStyle {
  float margin, radius, bevel, light, dark, faceTop, faceBottom, shine, outline;
};

// Light comes from the top-left: the bevel is lit where the edge faces it and shaded
// opposite; the face has a soft vertical gradient and a glossy band across its upper half.
void PaintBlock(Canvas& c, Color base, const BlockStyle& s) {
  const float n = float(c.width());
  const float cx = n / 2, hw = n / 2 - s.margin;
  const float inner = std::max(1.0f, s.radius - s.bevel * 0.5f);
  auto outer = [&](float x, float y) { return RoundedRectDistance(x, y, cx, cx, hw, hw, s.radius); };
  c.Paint(outer, [&](float x, float y, float d) {
    const float depth = -d;  // pixels inside the outline
    if (depth < 1.2f) return Lighten(base, -s.outline);
    const float faceD = RoundedRectDistance(x, y, cx, cx, hw - s.bevel, hw - s.bevel, inner);
    const float ty = (y - s.margin) / (2 * hw);
    Color face = Lighten(base, s.faceTop + (s.faceBottom - s.faceTop) * ty);
    if (faceD > -0.5f) {
      // Bevel: direction away from the face's centre decides the shade.
      const float dx = x - cx, dy = y - cx;
      const float len = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
      const float facing = (-dx * 0.6f - dy * 0.8f) / len;  // 1 towards the light
      Color bevel = facing >= 0 ? Lighten(base, s.light * facing) : Lighten(base, s.dark * facing);
      const float t = std::clamp(faceD + 0.5f, 0.0f, 1.0f);
      return Mix(face, bevel, t);
    }
    // Shine: an ellipse over the top of the face, strongest at its top.
    const float ex = (x - cx) / (hw * 0.8f), ey = (y - (s.margin + s.bevel + hw * 0.32f)) / (hw * 0.34f);
    const float e = ex * ex + ey * ey;
    if (e < 1) face = Lighten(face, s.shine * (1 - e) * std::clamp(1.2f - ty * 1.6f, 0.0f, 1.0f));
    return face;
  });
}

}  // namespace

void GenerateBlocks(const nlohmann::json& p, GeneratedAssets& out) {
  const int size = IntParam(p, "size", 64);
  const float ppu = FloatParam(p, "pixelsPerUnit", float(size));
  const BlockStyle style{FloatParam(p, "margin", 2), FloatParam(p, "cornerRadius", 10), FloatParam(p, "bevel", 7),
                         FloatParam(p, "bevelLight", 0.4f), FloatParam(p, "bevelDark", 0.35f),
                         FloatParam(p, "faceTop", 0.1f), FloatParam(p, "faceBottom", -0.1f),
                         FloatParam(p, "shine", 0.3f), FloatParam(p, "outlineDark", 0.45f)};
  const nlohmann::json unusable = p.value("unusable", nlohmann::json::object());
  nlohmann::json colors = p.value("colors", nlohmann::json::object());
  if (!colors.is_object() || colors.empty()) colors = {{"blue", "#3C7DF0"}};
  for (auto& [name, hex] : colors.items()) {
    if (!hex.is_string()) continue;
    const Color base = Color::FromHex(hex.get<std::string>().c_str());
    Canvas block(size, size);
    PaintBlock(block, base, style);
    out.AddSprite("block_" + name, std::make_unique<Sprite>("block_" + name, block.ToTexture(), ppu));
    // Unusable: washed out and half transparent, bevel kept so the shape still reads.
    Color faded = Lighten(Desaturate(base, FloatParam(unusable, "desaturate", 0.7f)), FloatParam(unusable, "lighten", 0.1f));
    Canvas dim(size, size);
    PaintBlock(dim, faded, style);
    const float alpha = FloatParam(unusable, "alpha", 0.55f);
    Canvas faint(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        Color c = dim.At(x, y);
        c.a *= alpha;
        faint.Over(x, y, c);
      }
    const std::string dimName = "block_" + name + "_unusable";
    out.AddSprite(dimName, std::make_unique<Sprite>(dimName, faint.ToTexture(), ppu));
  }
}

void GenerateBoards(const nlohmann::json& p, GeneratedAssets& out) {
  const int cell = IntParam(p, "cell", 64);
  const int pad = IntParam(p, "padding", 10);
  const float ppu = FloatParam(p, "pixelsPerUnit", float(cell));
  const float radius = FloatParam(p, "cornerRadius", 18), cellRadius = FloatParam(p, "cellRadius", 9);
  const float inset = FloatParam(p, "cellInset", 3), gap = FloatParam(p, "squareGap", 2);
  const Color bg = ColorParam(p, "background", "#182036"), rim = ColorParam(p, "rim", "#2A3656");
  const Color cellA = ColorParam(p, "cellColor", "#222C47"), cellB = ColorParam(p, "cellAltColor", "#2A3757");
  std::vector<int> sizes{8, 9};
  if (p.contains("sizes") && p["sizes"].is_array()) {
    sizes.clear();
    for (auto& s : p["sizes"])
      if (s.is_number_integer() && s.get<int>() > 0 && s.get<int>() <= 16) sizes.push_back(s.get<int>());
  }
  for (int n : sizes) {
    const int px = n * cell + 2 * pad;
    Canvas c(px, px);
    const float half = float(px) / 2;
    c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, half, half, half, half, radius); },
            [&](float, float, float d) { return d > -3 ? rim : bg; });
    // The 9x9 board shows its nine 3x3 squares by alternating shades and a wider gap.
    const bool squares = n % 3 == 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const bool alt = squares && ((i / 3 + j / 3) % 2 == 1);
        float ox = float(pad + i * cell) + float(cell) / 2, oy = float(pad + j * cell) + float(cell) / 2;
        if (squares) {
          ox += gap * float(i % 3 - 1);
          oy += gap * float(j % 3 - 1);
        }
        const float h = float(cell) / 2 - inset;
        const Color base = alt ? cellB : cellA;
        c.Paint([&](float x, float y) { return RoundedRectDistance(x, y, ox, oy, h, h, cellRadius); },
                [&](float, float y, float d) {
                  // A faint inner shadow along the top edge reads as a recessed slot.
                  const float top = std::clamp(1.0f - (y - (oy - h)) / 6.0f, 0.0f, 1.0f);
                  Color col = Lighten(base, -0.25f * top);
                  return d > -1.2f ? Lighten(base, -0.2f) : col;
                },
                int(ox - h) - 1, int(oy - h) - 1, int(ox + h) + 2, int(oy + h) + 2);
      }
    const std::string name = "board_" + std::to_string(n) + "x" + std::to_string(n);
    out.AddSprite(name, std::make_unique<Sprite>(name, c.ToTexture(), ppu));
  }
}

}  // namespace Engine::Art
