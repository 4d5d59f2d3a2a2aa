// The canvas drawn headless: sliced images keep their corners, flat and tinted colours, the
// canvas above the world's sprites, and texts rasterised once while nothing changes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::Color;

void ExpectColor(Color got, Color want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 0.02f) << where;
  EXPECT_NEAR(got.g, want.g, 0.02f) << where;
  EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

// 30 x 30 pixels: red 10-pixel corners, green edges, a blue centre; border 10 on every side.
std::unique_ptr<Engine::Sprite> NinePatch() {
  auto tex = std::make_shared<Engine::Texture>(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
      uint8_t* p = tex->pixels() + y * tex->pitch() + x * 4;
      p[0] = edgeX && edgeY ? 255 : 0;
      p[1] = edgeX != edgeY ? 255 : 0;
      p[2] = !edgeX && !edgeY ? 255 : 0;
      p[3] = 255;
    }
  tex->MarkDirty();
  return std::make_unique<Engine::Sprite>("nine", tex, 100.0f, Engine::Vector2{0.5f, 0.5f}, Engine::SpriteBorder{10, 10, 10, 10});
}

// The backend sizes the screen: 800 x 1200 pixels, one per canvas unit.
class UIDrawTest : public TestSupport::UITest {
 protected:
  UIDrawTest() : backend(800, 1200) {
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 6;
    cam.backgroundColor = Color(0, 0, 0, 1);
    sprite = NinePatch();
  }
  Color At(int x, int yFromBottom) const { return backend.ReadPixel(x, 1200 - 1 - yFromBottom); }
  Engine::HeadlessBackend backend;
  std::unique_ptr<Engine::Sprite> sprite;
};

TEST_F(UIDrawTest, SlicedImageKeepsItsCornersAtTheirSize) {
  // A 400 x 200 panel from (200, 500); corners 10 px x 2 units per pixel = 20 units.
  auto& panel = Panel("Panel", {0, 0}, {400, 200});
  panel.sprite = sprite.get();
  panel.pixelsPerUnitMultiplier = 2;
  Frames(1);
  backend.Present(scene);
  ExpectColor(At(205, 505), Color(1, 0, 0), "bottom-left corner");
  ExpectColor(At(215, 695), Color(1, 0, 0), "top-left corner, 20 units deep");
  ExpectColor(At(595, 685), Color(1, 0, 0), "top-right corner");
  ExpectColor(At(210, 600), Color(0, 1, 0), "left edge, as wide as the corner");
  ExpectColor(At(400, 510), Color(0, 1, 0), "bottom edge, stretched");
  ExpectColor(At(400, 600), Color(0, 0, 1), "centre");
  ExpectColor(At(230, 530), Color(0, 0, 1), "centre right inside the corners");
  ExpectColor(At(195, 600), Color(0, 0, 0), "outside");
  ExpectColor(At(400, 705), Color(0, 0, 0), "outside");

  // Scaled to half about its centre, the corners shrink with it: 10 units deep now.
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  Frames(1);
  backend.Present(scene);
  ExpectColor(At(305, 555), Color(1, 0, 0), "scaled corner");
  ExpectColor(At(305, 600), Color(0, 1, 0), "scaled edge");
  ExpectColor(At(315, 600), Color(0, 0, 1), "scaled centre, past the thinner edge");
  ExpectColor(At(295, 600), Color(0, 0, 0), "outside the scaled panel");

  // Simple: the whole sprite stretched, its corner a third of each side.
  panel.transform().SetLocalScale({1, 1, 1});
  panel.type = Engine::UI::ImageType::Simple;
  Frames(1);
  backend.Present(scene);
  ExpectColor(At(250, 530), Color(1, 0, 0), "stretched corner");
  ExpectColor(At(400, 600), Color(0, 0, 1), "stretched centre");
}

TEST_F(UIDrawTest, FlatColourIsTintedAndDrawsAboveTheWorld) {
  // A world sprite covering the screen's centre, far above in its own sorting terms.
  auto& world = scene.CreateGameObject("World").AddComponent<Engine::SpriteRenderer>(sprite.get(), 500);
  world.transform().SetLocalScale({10, 10, 1});
  auto& panel = Panel("Panel", {0, 0}, {100, 100});
  panel.color = Color(1, 1, 0, 1);
  panel.tint = Color(0.5f, 1, 1, 1);
  Frames(1);
  backend.Present(scene);
  ExpectColor(At(400, 600), Color(0.5f, 1, 0), "the canvas (20000) over the sprite (500), tinted");
  canvas->sortingOrder = 100;
  Frames(1);
  backend.Present(scene);
  ExpectColor(At(400, 600), Color(0, 0, 1), "a canvas below the sprite's order hides under it");
}

TEST_F(UIDrawTest, TextIsRasterisedOnceWhileNothingChanges) {
  auto& t = Element("Title", {0, 0}, {600, 100}).gameObject().AddComponent<Engine::UI::Text>();
  t.text = "Terms";
  t.fontSize = 60;
  t.color = Color(1, 1, 1, 1);
  Frames(1);
  backend.Present(scene);
  int lit = 0;
  for (int x = 250; x < 550; ++x) lit += At(x, 600).r > 0.5f;
  EXPECT_GT(lit, 20) << "glyphs drawn across the middle";
  EXPECT_LT(lit, 250);

  // Laying out and drawing again with the same text and size reuses the layout and the pixels.
  EXPECT_EQ(t.layouts(), 1u);
  EXPECT_EQ(t.rasters(), 1u);
  for (int i = 0; i < 3; ++i) {
    (void)t.preferredHeight();
    Frames(1);
    backend.Present(scene);
  }
  EXPECT_EQ(t.layouts(), 1u);
  EXPECT_EQ(t.rasters(), 1u);
  t.text = "Privacy";
  Frames(1);
  backend.Present(scene);
  EXPECT_EQ(t.layouts(), 2u);
  EXPECT_EQ(t.rasters(), 2u);
  // A colour is a tint of the same pixels.
  t.color = Color(1, 0, 0, 1);
  Frames(1);
  backend.Present(scene);
  EXPECT_EQ(t.rasters(), 2u);
}

// Runs of lit rows on the screen: the lines of text drawn.
int DrawnLines(const Engine::HeadlessBackend& backend) {
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < 1200; ++y) {
    bool lit = false;
    for (int x = 0; x < 800 && !lit; ++x) lit = backend.ReadPixel(x, y).r > 0.35f;
    if (lit && !inLine) ++lines;
    inLine = lit;
  }
  return lines;
}

TEST_F(UIDrawTest, ScaledTextKeepsTheLinesItHasAtScaleOne) {
  // Widths and scales at which a layout made again at the scaled pixel size breaks its lines
  // elsewhere; the box is just as tall as the text, so a line more would be cut.
  const std::string devMode = "Developer mode shows the SDK's log lines and the test menus for this build of the game.";
  const std::string terms =
      "By playing you accept our Terms of Service and our Privacy Notice, which explain how we use your data.";
  const std::string zip = "Ask us to stop selling your data: enter your zip code and we will take care of it.";
  struct Case { const std::string& text; float width, scale; };
  const Case cases[] = {{devMode, 305, 0.93f}, {terms, 240, 0.77f}, {terms, 292, 0.62f}, {terms, 487, 1.06f},
                        {zip, 344, 0.93f},     {zip, 526, 0.85f}};
  auto& rect = Element("Description", {0, 0}, {300, 100});
  auto& t = rect.gameObject().AddComponent<Engine::UI::Text>();
  t.fontSize = 26;
  for (const Case& c : cases) {
    t.text = c.text;
    rect.sizeDelta = {c.width, 1000};
    rect.sizeDelta = {c.width, std::ceil(t.preferredHeight())};
    t.transform().SetLocalScale({1, 1, 1});
    Frames(1);
    backend.Present(scene);
    const int lines = DrawnLines(backend);
    EXPECT_GE(lines, 2) << c.width;
    t.transform().SetLocalScale({c.scale, c.scale, 1});
    Frames(1);
    backend.Present(scene);  // the size changed this frame: the pixels at hand, stretched
    EXPECT_EQ(DrawnLines(backend), lines) << c.width << " at " << c.scale << ", changing";
    const unsigned rasters = t.rasters();
    backend.Present(scene);  // still: rasterised sharp at the size drawn
    EXPECT_EQ(DrawnLines(backend), lines) << c.width << " at " << c.scale << ", still";
    EXPECT_EQ(t.rasters(), rasters + 1);
  }

  // Growing in, a frame at a time: no layout and no raster until it holds still.
  t.transform().SetLocalScale({0.5f, 0.5f, 1});
  backend.Present(scene);
  const unsigned layouts = t.layouts(), rasters = t.rasters();
  for (int i = 1; i <= 10; ++i) {
    t.transform().SetLocalScale({0.5f + 0.05f * float(i), 0.5f + 0.05f * float(i), 1});
    Frames(1);
    backend.Present(scene);
  }
  EXPECT_EQ(t.layouts(), layouts);
  EXPECT_EQ(t.rasters(), rasters);
  backend.Present(scene);
  EXPECT_EQ(t.rasters(), rasters + 1) << "back at scale 1, drawn from the scale-1 layout's own raster";
}

}  // namespace
