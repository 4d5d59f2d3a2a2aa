#pragma once
// The nine pieces of a sliced sprite: the corners keep the border's size, the edges stretch
// along one axis and the centre along both. Shared by the world's sprite renderer and the UI
// image, which measure the border in different units.
// Depends on: Sprite.
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace Engine {

struct SlicePiece {
  float x0, y0, x1, y1;    // box from the bottom-left of the whole, in the caller's units
  float u0, v0, u1, v1;    // texture region, v0 at the top
};

// Slices `sprite` over a box of `size`, with the border (left, bottom, right, top) given in the
// same units as `size`. Borders shrink proportionally where the box is smaller than both
// together. Empty pieces are left out; returns how many were written.
int NineSlice(const Sprite& sprite, Vector2 size, const SpriteBorder& border, SlicePiece (&out)[9]);

}  // namespace Engine
