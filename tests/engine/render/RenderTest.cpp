// Pixels of the shared drawing pass, rendered headless by the software renderer.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "support/TempDir.h"

namespace {

using Engine::Color;

// 200 x 400 pixels showing world x in [-2.5, 2.5], y in [-5, 5]: 40 pixels per unit.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : backend(200, 400) {
    // Time and input are process-wide, so values left by an earlier test are cleared first.
    Engine::Time::Reset();
    Engine::Input::Reset();
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 5;
    cam.backgroundColor = Color(0, 0, 0, 1);
    // White texels let the renderer's colour through unchanged, and 8 texels at 8 per unit make a
    // sprite one unit wide.
    auto tex = std::make_shared<Engine::Texture>(8, 8);
    for (int i = 0; i < 8 * 8 * 4; ++i) tex->pixels()[i] = 255;
    tex->MarkDirty();
    white = std::make_unique<Engine::Sprite>("white", tex, 8.0f);
  }
  Engine::SpriteRenderer& Add(Engine::Vector3 pos, Color color, int order) {
    auto& obj = scene.CreateGameObject("Sprite");
    obj.transform().SetPosition(pos);
    auto& r = obj.AddComponent<Engine::SpriteRenderer>(white.get(), order);
    r.color = color;
    return r;
  }
  void Draw() { backend.Present(scene); }
  // Alpha is not compared. The tolerance of 0.02 is about five of the 255 levels, room for
  // rounding in blending.
  static void ExpectColor(Color got, Color want, float tol = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
  }

  Engine::HeadlessBackend backend;
  Engine::Scene scene;
  std::unique_ptr<Engine::Sprite> white;
};

TEST_F(RenderTest, SpriteAppearsAtItsWorldPositionWithColourAndAlpha) {
  Add({1, 2, 0}, Color(1, 0, 0, 0.5f), 0);
  Draw();
  // World (1, 2) is pixel (140, 120); the unit sprite spans 40 pixels around it.
  ExpectColor(backend.ReadPixel(140, 120), Color(0.5f, 0, 0));
  // 18 pixels from the centre on both axes is just inside the half width of 20. The probes at 25
  // pixels are just outside.
  ExpectColor(backend.ReadPixel(122, 102), Color(0.5f, 0, 0));
  ExpectColor(backend.ReadPixel(158, 138), Color(0.5f, 0, 0));
  ExpectColor(backend.ReadPixel(140 + 25, 120), Color(0, 0, 0));
  ExpectColor(backend.ReadPixel(140, 120 - 25), Color(0, 0, 0));
  ExpectColor(backend.ReadPixel(100, 200), Color(0, 0, 0));
}

TEST_F(RenderTest, SortingOrderDecidesOverlapAndTiesFollowSceneOrder) {
  // Each square is 40 pixels wide: red covers x 80 to 120, blue 100 to 140 and green 60 to 100.
  // The probes at 130, 115 and 95 therefore hit blue alone, red with blue, and green with red.
  Add({0, 0, 0}, Color(1, 0, 0), 5);
  Add({0.5f, 0, 0}, Color(0, 0, 1), 1);   // lower order: under red despite coming later
  Add({-0.5f, 0, 0}, Color(0, 1, 0), 5);  // same order as red, created later: on top
  Draw();
  ExpectColor(backend.ReadPixel(100 + 30, 200), Color(0, 0, 1));  // blue alone
  ExpectColor(backend.ReadPixel(100 + 15, 200), Color(1, 0, 0));  // red over blue
  ExpectColor(backend.ReadPixel(100 - 5, 200), Color(0, 1, 0));   // green over red
}

TEST_F(RenderTest, DisabledAndInactiveRenderersAreNotDrawn) {
  // Two separate ways to hide a sprite: the first switches off the component, the second its whole
  // object.
  Add({0, 0, 0}, Color(1, 0, 0), 0).SetEnabled(false);
  Add({1, 0, 0}, Color(0, 1, 0), 0).gameObject().SetActive(false);
  Draw();
  ExpectColor(backend.ReadPixel(100, 200), Color(0, 0, 0));
  ExpectColor(backend.ReadPixel(140, 200), Color(0, 0, 0));
}

TEST_F(RenderTest, RotatedAndScaledSpriteCoversItsDiamond) {
  auto& r = Add({0, 0, 0}, Color(1, 1, 1), 0);
  r.transform().SetLocalRotationZ(45);
  r.transform().SetLocalScale({2, 2, 1});
  Draw();
  // A 2x2 square turned 45 degrees: corners at distance sqrt(2) on the axes.
  struct Case { float x, y; bool inside; };
  // A point is inside when |x| + |y| is below 1.414. (0, 1.3) would be outside the unturned square
  // and (0.9, 0.9) inside it, so both fail if the rotation is lost. (0.6, 0.6) sums to 1.2 and
  // stays inside.
  const Case cases[] = {{0, 1.3f, true}, {1.3f, 0, true}, {0, -1.3f, true}, {0.6f, 0.6f, true},
                        {0.9f, 0.9f, false}, {-0.9f, -0.9f, false}, {0, 1.55f, false}};
  for (const Case& c : cases) {
    // World y points up while pixel rows count down, hence the minus: (0, 1.3) becomes pixel (100,
    // 148).
    const int px = int(std::lround(100 + c.x * 40)), py = int(std::lround(200 - c.y * 40));
    const float v = backend.ReadPixel(px, py).r;
    EXPECT_EQ(v > 0.5f, c.inside) << "world (" << c.x << ", " << c.y << ")";
  }
}

// The parent's scale shrinks the child's offset as well as its size: x is -1 + 2 * 0.5 = 0, and
// the sprite covers pixels 90 to 110. The probe at 115 would be green if only the position were
// inherited.
TEST_F(RenderTest, ParentTransformsApplyToChildren) {
  auto& parent = scene.CreateGameObject("Parent");
  parent.transform().SetLocalPosition({-1, -2, 0});
  parent.transform().SetLocalScale({0.5f, 0.5f, 1});
  auto& child = scene.CreateGameObject("Child", &parent.transform());
  child.transform().SetLocalPosition({2, 0, 0});  // world (0, -2), 0.5 units wide
  child.AddComponent<Engine::SpriteRenderer>(white.get()).color = Color(0, 1, 0);
  Draw();
  ExpectColor(backend.ReadPixel(100, 280), Color(0, 1, 0));
  ExpectColor(backend.ReadPixel(100 + 15, 280), Color(0, 0, 0));
}

TEST_F(RenderTest, ScreenshotWritesTheDrawnFrame) {
  Add({0, 0, 0}, Color(0, 1, 0), 0);
  Engine::RunFrames(backend, scene, 2);
  TestSupport::TempDir dir;
  ASSERT_TRUE(backend.SaveScreenshot(dir.file("shot.png")));
  SDL_Surface* loaded = IMG_Load(dir.file("shot.png").c_str());
  ASSERT_NE(loaded, nullptr);
  // The loaded file may have another channel layout. Converting to RGBA32 fixes the byte order to
  // red, green, blue, alpha, so p[0] is red and p[1] green.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // Rows are stepped by pitch, which is in bytes and may exceed width * 4. This is row 200, column
  // 100, the middle of the sprite.
  const auto* p = static_cast<const Uint8*>(rgba->pixels) + 200 * rgba->pitch + 100 * 4;
  EXPECT_EQ(rgba->w, 200);
  EXPECT_EQ(rgba->h, 400);
  EXPECT_LT(p[0], 10);
  EXPECT_GT(p[1], 245);
  // The conversion made a second surface, so both need freeing.
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  // Saving into a directory that does not exist reports failure through the return value.
  EXPECT_FALSE(backend.SaveScreenshot(dir.file("missing/dir/shot.png")));
}

TEST(GeneratedArt, EveryNamedPictureExistsAndBlocksAreOpaqueInTheMiddle) {
  auto& assets = Engine::GeneratedAssets::Shared();
  assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  const char* names[] = {"block_blue", "block_red", "block_green", "block_yellow", "block_orange", "block_purple",
                         "block_cyan", "block_pink", "block_blue_unusable", "board_8x8", "board_9x9", "cell_empty",
                         "shadow", "glow", "highlight", "panel", "button", "button_pressed", "particle", "shield",
                         "glyph_0", "glyph_9", "glyph_comma", "glyph_period"};
  // ASSERT ends the test at the first missing picture, before the lines below dereference sprites
  // by name.
  for (const char* n : names) ASSERT_NE(assets.GetSprite(n), nullptr) << n;
  // Reads the alpha byte of the middle texel: the row times the pitch, the column times 4 bytes,
  // then 3 to pass red, green and blue.
  auto alphaMid = [](const Engine::Sprite* s) {
    const Engine::Texture* t = s->texture();
    return t->pixels()[(t->height() / 2) * t->pitch() + (t->width() / 2) * 4 + 3];
  };
  EXPECT_EQ(alphaMid(assets.GetSprite("block_blue")), 255);
  // The unusable block must be see-through yet still visible, so its alpha has to lie strictly
  // between 100 and 200.
  const int faded = alphaMid(assets.GetSprite("block_blue_unusable"));
  EXPECT_GT(faded, 100);
  EXPECT_LT(faded, 200);
  // The 9x9 board is sized for nine cells plus its padding.
  EXPECT_GT(assets.GetSprite("board_9x9")->size().x, assets.GetSprite("board_8x8")->size().x);
  // An unknown name gives null, not a substitute picture, so callers can tell that it is missing.
  EXPECT_EQ(assets.GetSprite("no such sprite"), nullptr);
}

}  // namespace
