// Generated pictures stored for filtered drawing: transparent texels carry the colour of the
// picture beside them, so magnified sprites fade out without a dark fringe.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/art/Canvas.h"
#include "engine/render/Texture.h"

namespace {

using Engine::Color;
using Engine::Art::Canvas;

struct Texel {
  int r, g, b, a;
};

Texel At(const Engine::Texture& t, int x, int y) {
  const uint8_t* p = t.pixels() + y * t.pitch() + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(Canvas, TransparentTexelsTakeTheColourOfTheirVisibleNeighbours) {
  Canvas c(5, 3);
  c.Over(1, 1, Color(1, 0, 0, 1));        // opaque red
  c.Over(3, 1, Color(0, 0, 1, 0.5f));     // half-transparent blue
  const auto tex = c.ToTexture();

  const Texel red = At(*tex, 1, 1), blue = At(*tex, 3, 1);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.a, 255);
  EXPECT_EQ(blue.b, 255) << "a visible texel keeps its own colour";
  EXPECT_EQ(blue.a, 128);

  const Texel left = At(*tex, 0, 1);
  EXPECT_EQ(left.a, 0) << "still transparent";
  EXPECT_EQ(left.r, 255) << "but red, like the only visible neighbour";
  EXPECT_EQ(left.b, 0);

  const Texel between = At(*tex, 2, 1);  // red at weight 1, blue at weight 0.5
  EXPECT_EQ(between.a, 0);
  EXPECT_EQ(between.r, 170);
  EXPECT_EQ(between.b, 85);
}

TEST(Canvas, TexelsWithNothingVisibleAroundThemStayClearBlack) {
  Canvas c(6, 1);
  c.Over(0, 0, Color(1, 1, 1, 1));
  const auto tex = c.ToTexture();
  for (int x = 2; x < 6; ++x) {
    const Texel t = At(*tex, x, 0);
    EXPECT_EQ(t.r + t.g + t.b + t.a, 0) << x;
  }
}

}  // namespace
