/*
 * Turns a sprite into textured world-space quads and hands them to the DrawContext. A simple
 * sprite becomes one quad from WorldCorners; a sliced one becomes up to nine, cut by NineSlice.
 * Both place the pivot at the local origin before the transform applies.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/NineSlice.h"
#include "engine/render/RendererPass.h"
#include "engine/scene/Transform.h"

namespace Engine {

Vector2 SpriteRenderer::LocalSize() const {
  if (!sprite) return {0, 0};
  return drawMode == SpriteDrawMode::Sliced ? size : sprite->size();
}

// A 2 x 1 sprite with pivot (0.5, 0.5) spans x -1..1 and y -0.5..0.5 before the transform. Without
// a sprite the size is zero, so all four corners fall on the object's position.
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
  // Swapping texture coordinates mirrors the picture inside unchanged corners, so an off-centre
  // pivot does not move the quad.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  context.DrawQuad(tex, corners, u0, v0, u1, v1, color);
}

// The border keeps its size in world units (border pixels / pixelsPerUnit).
void SpriteRenderer::DrawSliced(DrawContext& context) {
  const SpriteBorder& b = sprite->border();
  const float ppu = sprite->pixelsPerUnit();
  SlicePiece pieces[9];
  const int n = NineSlice(*sprite, size, {b.left / ppu, b.bottom / ppu, b.right / ppu, b.top / ppu}, pieces);
  const Vector2 pivot = sprite->pivot();
  // The same pivot shift as in WorldCorners, added to every piece so that they stay joined.
  const float ox = -pivot.x * size.x, oy = -pivot.y * size.y;
  const Transform& t = transform();
  for (int k = 0; k < n; ++k) {
    const SlicePiece& p = pieces[k];
    Vector3 corners[4] = {t.TransformPoint({ox + p.x0, oy + p.y0, 0}), t.TransformPoint({ox + p.x1, oy + p.y0, 0}),
                          t.TransformPoint({ox + p.x1, oy + p.y1, 0}), t.TransformPoint({ox + p.x0, oy + p.y1, 0})};
    context.DrawQuad(sprite->texture(), corners, p.u0, p.v0, p.u1, p.v1, color);
  }
}

}  // namespace Engine
