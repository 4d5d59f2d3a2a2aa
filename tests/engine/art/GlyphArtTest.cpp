// Generated glyph sets: the white set keeps the font's advance, a styled set is trimmed to its
// ink with one height and baseline for all, and bad set entries are passed over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/art/ArtParts.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/render/Texture.h"
#include "support/LogLines.h"

namespace {

// The most opaque row span of column x: the first and last rows where the fill shows.
struct Column {
  int top = -1, bottom = -1;
};
Column OpaqueRows(const Engine::Texture& t, int x) {
  Column c;
  for (int y = 0; y < t.height(); ++y)
    if (t.pixels()[y * t.pitch() + x * 4 + 3] == 255) {
      if (c.top < 0) c.top = y;
      c.bottom = y;
    }
  return c;
}

TEST(GlyphArt, StyledSetsAreTrimmedToInkOnOneBaselineAndBadSetsAreSkipped) {
  TestSupport::LogLines logs;
  const nlohmann::json params = nlohmann::json::parse(R"({
      "pointSize": 30, "characters": "01",
      "sets": {"tiny": {"pointSize": 40, "characters": "01.?1", "outline": 2,
                        "fillTop": "#FFFFFF", "fillBottom": "#FF0000", "outlineColor": "#000000"},
               "glyph": {"pointSize": 10}, "bad": 3}})");
  Engine::GeneratedAssets out;
  Engine::Art::GenerateGlyphs(params, out);
  EXPECT_EQ(out.spriteNames(), (std::vector<std::string>{"glyph_0", "glyph_1", "tiny_0", "tiny_1", "tiny_period"}));
  EXPECT_EQ(logs.ProblemsMentioning("glyph set \"glyph\" skipped"), 1) << logs.All();
  EXPECT_EQ(logs.ProblemsMentioning("glyph set \"bad\" skipped"), 1) << logs.All();

  const Engine::Sprite& w0 = *out.GetSprite("glyph_0");
  EXPECT_EQ(w0.rect().width, out.GetSprite("glyph_1")->rect().width) << "the white set keeps the font's even advance";
  const Engine::Sprite& zero = *out.GetSprite("tiny_0");
  const Engine::Sprite& one = *out.GetSprite("tiny_1");
  const Engine::Sprite& period = *out.GetSprite("tiny_period");
  EXPECT_LT(one.rect().width, zero.rect().width) << "trimmed: \"1\" is narrower";
  EXPECT_LT(period.rect().width, one.rect().width);
  EXPECT_EQ(one.rect().height, zero.rect().height);
  EXPECT_EQ(period.rect().height, zero.rect().height);
  EXPECT_EQ(zero.pixelsPerUnit(), period.pixelsPerUnit());
  EXPECT_GT(zero.size().y, 1.0f) << "a digit with its outline is one unit; the padding adds a little";
  EXPECT_LT(zero.size().y, 1.3f);

  // Same baseline: the period's ink ends on the row where the digits' ink ends.
  const Engine::Texture& t1 = *one.texture();
  const Column stem = OpaqueRows(t1, t1.width() / 2);
  const Column dot = OpaqueRows(*period.texture(), period.texture()->width() / 2);
  ASSERT_GE(stem.top, 0);
  ASSERT_GE(dot.top, 0);
  EXPECT_NEAR(dot.bottom, stem.bottom, 2);
  // The fill runs from fillTop down to fillBottom.
  const auto green = [&](int y) { return t1.pixels()[y * t1.pitch() + (t1.width() / 2) * 4 + 1]; };
  EXPECT_GT(green(stem.top + 2), 200);
  EXPECT_LT(green(stem.bottom - 2), 60);
}

}  // namespace
