/*
 * Cuts the box and the texture region at four x and four y positions each and pairs the cells,
 * bottom row first; a sprite without a texture gives 0 pieces.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>

namespace Engine {

int NineSlice(const Sprite& sprite, Vector2 size, const SpriteBorder& b, SlicePiece (&out)[9]) {
  const Texture* tex = sprite.texture();
  if (!tex) return 0;
  const Rect r = sprite.rect();
  const SpriteBorder& px = sprite.border();
  const float w = size.x, h = size.y;
  // With left and right 30 in a box 40 wide, sx is 2/3 and the cuts fall at 0, 20, 20 and 40, so
  // the middle column is skipped below. The texture cuts keep the full border, so corners shrink
  // instead of being cropped.
  const float sx = std::min(1.0f, w / std::max(1e-6f, b.left + b.right));
  const float sy = std::min(1.0f, h / std::max(1e-6f, b.bottom + b.top));
  const float xs[4] = {0, b.left * sx, w - b.right * sx, w};
  const float ys[4] = {0, b.bottom * sy, h - b.top * sy, h};
  const float tw = float(tex->width()), th = float(tex->height());
  const float us[4] = {r.x / tw, (r.x + px.left) / tw, (r.x + r.width - px.right) / tw, (r.x + r.width) / tw};
  // v runs down from the texture's top: the sprite's bottom edge is at r.y + r.height.
  const float vs[4] = {(r.y + r.height) / th, (r.y + r.height - px.bottom) / th, (r.y + px.top) / th, r.y / th};
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      out[n++] = {xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]};
    }
  return n;
}

}  // namespace Engine
