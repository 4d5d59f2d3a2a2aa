#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/RendererPass.h"
#include "engine/scene/Transform.h"

namespace Engine {

Vector2 SpriteRenderer::LocalSize() const {
  if (!sprite) return {0, 0};
  return drawMode == SpriteDrawMode::Sliced ? size : sprite->size();
}

void SpriteRenderer::WorldCorners(Vector3 (&out)[4]) const {
  const Vector2 s = LocalSize();
  const Vector2 pivot = sprite ? sprite->pivot() : Vector2(0.5f, 0.5f);
  const float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
  const float x1 = x0 + s.x, y1 = y0 + s.y;
  const Transform& t = transform();
  out[0] = t.TransformPoint({x0, y0, 0});
  out[1] = t.TransformPoint({x1, y0, 0});
  out[2] = t.TransformPoint({x1, y1, 0});
  out[3] = t.TransformPoint({x0, y1, 0});
}

void SpriteRenderer::Draw(DrawContext& context) {
  if (!sprite) return;
  if (drawMode == SpriteDrawMode::Sliced) {
    DrawSliced(context);
    return;
  }
  Vector3 corners[4];
  WorldCorners(corners);
  Texture* tex = sprite->texture();
  const Rect r = sprite->rect();
  float u0 = r.x / float(tex->width()), u1 = (r.x + r.width) / float(tex->width());
  float v0 = r.y / float(tex->height()), v1 = (r.y + r.height) / float(tex->height());
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  context.DrawQuad(tex, corners, u0, v0, u1, v1, color);
}

// Nine quads: the corners keep their size in world units (border / pixelsPerUnit), the edges
// stretch along one axis and the centre along both.
void SpriteRenderer::DrawSliced(DrawContext& context) {
  Texture* tex = sprite->texture();
  const Rect r = sprite->rect();
  const SpriteBorder& b = sprite->border();
  const float ppu = sprite->pixelsPerUnit();
  const Vector2 pivot = sprite->pivot();
  const float w = size.x, h = size.y;
  // Borders shrink proportionally when the size is smaller than both of them together.
  const float sx = std::min(1.0f, w / std::max(1e-6f, (b.left + b.right) / ppu));
  const float sy = std::min(1.0f, h / std::max(1e-6f, (b.bottom + b.top) / ppu));
  const float xs[4] = {0, b.left / ppu * sx, w - b.right / ppu * sx, w};
  const float ys[4] = {0, b.bottom / ppu * sy, h - b.top / ppu * sy, h};
  const float tw = float(tex->width()), th = float(tex->height());
  const float us[4] = {r.x / tw, (r.x + b.left) / tw, (r.x + r.width - b.right) / tw, (r.x + r.width) / tw};
  // v runs down from the texture's top: the sprite's bottom edge is at r.y + r.height.
  const float vs[4] = {(r.y + r.height) / th, (r.y + r.height - b.bottom) / th, (r.y + b.top) / th, r.y / th};
  const Transform& t = transform();
  const float ox = -pivot.x * w, oy = -pivot.y * h;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      Vector3 corners[4] = {t.TransformPoint({ox + xs[i], oy + ys[j], 0}), t.TransformPoint({ox + xs[i + 1], oy + ys[j], 0}),
                            t.TransformPoint({ox + xs[i + 1], oy + ys[j + 1], 0}),
                            t.TransformPoint({ox + xs[i], oy + ys[j + 1], 0})};
      context.DrawQuad(tex, corners, us[i], vs[j + 1], us[i + 1], vs[j], color);
    }
}

}  // namespace Engine
