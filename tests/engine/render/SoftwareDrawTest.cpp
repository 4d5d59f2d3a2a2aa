// The headless frame's own drawing of axis-aligned quads: the same pictures as SDL's renderer
// draws from the same scene, turned quads kept in order among them, nothing drawn under an
// opaque quad covering the frame, and stretched images reused only while their pixels last.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererPass.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

using Engine::Color;
using Engine::Vector3;
namespace Raster = Engine::SoftwareRaster;

constexpr int kW = 200, kH = 400;  // 40 pixels per unit, world x in [-2.5, 2.5], y in [-5, 5]

// Smooth colour and alpha from one corner to the other, transparent along the left column: a
// picture whose filtered pixels differ little between two ways of sampling it.
std::shared_ptr<Engine::Texture> GradientTexture(int w, int h) {
  auto tex = std::make_shared<Engine::Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = tex->pixels() + y * tex->pitch() + x * 4;
      p[0] = uint8_t(40 + 200 * x / (w - 1));
      p[1] = uint8_t(230 - 180 * y / (h - 1));
      p[2] = uint8_t(90 + 60 * (x + y) / (w + h - 2));
      p[3] = uint8_t(x == 0 ? 0 : 120 + 135 * y / (h - 1));
    }
  tex->MarkDirty();
  return tex;
}

std::shared_ptr<Engine::Texture> FlatTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto tex = std::make_shared<Engine::Texture>(w, h);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = tex->pixels() + i * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
  tex->MarkDirty();
  return tex;
}

// A scene drawn twice: by the headless backend, and by SDL's software renderer alone into a
// surface of the same size (the picture as it was drawn before the backend drew it itself).
class SoftwareDrawTest : public ::testing::Test {
 protected:
  SoftwareDrawTest() : backend(kW, kH) {
    Engine::Time::Reset();
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 5;
    cam.backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    reference = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(reference);
  }
  ~SoftwareDrawTest() override {
    Engine::Texture::ForgetRendererEverywhere(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(reference);
  }

  Engine::SpriteRenderer& Add(const Engine::Sprite* sprite, Vector3 pos, int order) {
    auto& r = scene.CreateGameObject("Sprite").AddComponent<Engine::SpriteRenderer>(sprite, order);
    r.transform().SetPosition(pos);
    return r;
  }
  void DrawBoth() {
    backend.Present(scene);
    Engine::RendererPass::Draw(scene, sdl, kW, kH);
    SDL_RenderPresent(sdl);
  }
  static const uint8_t* At(SDL_Surface* s, int x, int y) { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
  // The largest difference of a colour channel between the two frames, and where.
  int LargestDifference(std::string& where) const {
    int worst = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c) {
          const int d = std::abs(int(At(backend.surface(), x, y)[c]) - int(At(reference, x, y)[c]));
          if (d > worst) {
            worst = d;
            where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c);
          }
        }
    return worst;
  }
  Color Pixel(int x, int y) const { return backend.ReadPixel(x, y); }
  std::vector<uint8_t> Frame() const {
    const auto* p = static_cast<const uint8_t*>(backend.surface()->pixels);
    return {p, p + size_t(backend.surface()->pitch) * kH};
  }

  Engine::HeadlessBackend backend;
  Engine::Scene scene;
  SDL_Surface* reference = nullptr;
  SDL_Renderer* sdl = nullptr;
};

struct SpriteCase {
  const char* name;
  Vector3 position;
  Vector3 scale;
  Color tint;
  bool flipX, flipY;
};
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SameAsSdl : public SoftwareDrawTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SameAsSdl, WithinAFewLevelsPerChannel) {
  const SpriteCase& c = GetParam();
  Engine::Sprite sprite("gradient", GradientTexture(24, 18), 10.0f);
  // An opaque sprite under it, so blending shows against more than the background.
  Engine::Sprite under("under", FlatTexture(4, 4, 200, 60, 30, 255), 4.0f);
  Add(&under, {0.4f, -0.3f, 0}, 0).transform().SetLocalScale({2.2f, 1.6f, 1});
  auto& r = Add(&sprite, c.position, 1);
  r.transform().SetLocalScale(c.scale);
  r.color = c.tint;
  r.flipX = c.flipX;
  r.flipY = c.flipY;
  DrawBoth();
  std::string where;
  EXPECT_LE(LargestDifference(where), 6) << "at " << where;
  // Both drew the sprite: the frame without it differs.
  const std::vector<uint8_t> with = Frame();
  r.SetEnabled(false);
  backend.Present(scene);
  EXPECT_NE(Frame(), with);
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, SameAsSdl,
    ::testing::Values(SpriteCase{"Magnified", {0.013f, -0.21f, 0}, {3.3f, 2.7f, 1}, Color::White(), false, false},
                      SpriteCase{"Minified", {-1.27f, 2.33f, 0}, {0.37f, 0.41f, 1}, Color::White(), false, false},
                      SpriteCase{"OneTexelPerPixel", {0, 0, 0}, {0.25f, 0.25f, 1}, Color::White(), false, false},
                      SpriteCase{"TintedHalfAlpha", {0.31f, 0.77f, 0}, {1.9f, 2.1f, 1}, Color(1, 0.5f, 0.25f, 0.5f), false, false},
                      SpriteCase{"AlmostTransparent", {0.31f, 0.77f, 0}, {1.9f, 2.1f, 1}, Color(1, 1, 1, 0.03f), false, false},
                      SpriteCase{"FlippedX", {-0.6f, 0.05f, 0}, {2.5f, 1.5f, 1}, Color::White(), true, false},
                      SpriteCase{"FlippedY", {0.6f, -2.05f, 0}, {1.5f, 2.5f, 1}, Color(0.8f, 1, 1, 0.9f), false, true},
                      SpriteCase{"PartlyOffTheFrame", {2.2f, 4.6f, 0}, {2.0f, 2.0f, 1}, Color(1, 1, 1, 0.7f), false, false},
                      SpriteCase{"NegativeScale", {0.2f, 1.1f, 0}, {-1.7f, -2.2f, 1}, Color::White(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareDrawTest, TurnedQuadsKeepTheirPlaceAmongTheOthers) {
  Engine::Sprite red("red", FlatTexture(4, 4, 255, 0, 0, 255), 4.0f);
  Engine::Sprite blue("blue", FlatTexture(4, 4, 0, 0, 255, 255), 4.0f);
  Engine::Sprite green("green", FlatTexture(4, 4, 0, 255, 0, 255), 4.0f);
  Add(&red, {0, 0, 0}, 1).transform().SetLocalRotationZ(30);
  Add(&blue, {0.3f, 0, 0}, 2);
  Add(&green, {0.9f, 0, 0}, 3).transform().SetLocalRotationZ(10);
  DrawBoth();
  // World (x, 0) is pixel (100 + 40 x, 200).
  EXPECT_GT(Pixel(100 - 12, 200).r, 0.9f);  // red alone
  EXPECT_GT(Pixel(100 + 8, 200).b, 0.9f);   // blue over red
  EXPECT_GT(Pixel(100 + 32, 200).g, 0.9f);  // green over blue
  std::string where;
  EXPECT_LE(LargestDifference(where), 6) << "at " << where;
}

// Sprites scaled past all measure, or placed far off or at NaN, draw what they cover and
// nothing else (under UBSan an overflowing pixel edge aborts here).
TEST_F(SoftwareDrawTest, HugeFarOffAndNaNQuadsDrawOnlyWhatTheyCover) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Engine::Sprite red("red", FlatTexture(4, 4, 255, 0, 0, 255), 4.0f);  // one unit square
  struct Case {
    const char* name;
    Vector3 position;
    float scale;
    bool coversLeft, coversRight;  // pixels (20, 200) and (180, 200)
  };
  const Case cases[] = {{"scaled 1e6", {0, 0, 0}, 1e6f, true, true},
                        {"scaled 1e9", {0, 0, 0}, 1e9f, true, true},
                        {"scaled 1e12", {0.3f, -0.7f, 0}, 1e12f, true, true},
                        {"1e9 wide, left edge at x = 0", {5e8f, 0, 0}, 1e9f, false, true},
                        {"far off", {1e12f, 0, 0}, 1, false, false},
                        {"far off and 1e9 wide", {-1e12f, 3e11f, 0}, 1e9f, false, false},
                        {"NaN position", {nan, 0, 0}, 1e9f, false, false},
                        {"NaN scale", {0, 0, 0}, nan, false, false}};
  auto& r = Add(&red, {0, 0, 0}, 0);
  const Color background = Engine::Camera::main()->backgroundColor;
  for (const Case& c : cases) {
    r.transform().SetPosition(c.position);
    r.transform().SetLocalScale({c.scale, c.scale, 1});
    DrawBoth();
    for (auto [x, covered] : {std::pair{20, c.coversLeft}, std::pair{180, c.coversRight}}) {
      const Color want = covered ? Color(1, 0, 0, 1) : background;
      const Color got = Pixel(x, 200);
      EXPECT_NEAR(got.r, want.r, 0.01f) << c.name << " at x " << x;
      EXPECT_NEAR(got.b, want.b, 0.01f) << c.name << " at x " << x;
    }
    std::string where;
    EXPECT_LE(LargestDifference(where), 6) << c.name << " at " << where;
  }
}

// Quads drawn straight into a surface through the context, to count what was drawn.
class CoverTest : public ::testing::Test {
 protected:
  CoverTest() {
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 5;
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~CoverTest() override {
    Engine::Texture::ForgetRendererEverywhere(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Draws: the clear, a red square, the cover (full frame), a small blue square on top.
  int DrawWithCover(Engine::Texture* cover, Color coverColour) {
    Engine::DrawContext context(renderer, surface, Engine::Camera::main(), kW, kH);
    context.Clear(Color::Black());
    Quad(context, nullptr, -1, 1, Color(1, 0, 0, 1));
    Quad(context, cover, 0, 6, coverColour);
    Quad(context, nullptr, 1, 0.5f, Color(0, 0, 1, 1));
    context.Finish();
    return context.drawCalls();
  }
  static void Quad(Engine::DrawContext& c, Engine::Texture* t, float x, float half, Color colour) {
    const Vector3 corners[4] = {{x - half, -half * 2, 0}, {x + half, -half * 2, 0}, {x + half, half * 2, 0}, {x - half, half * 2, 0}};
    c.DrawQuad(t, corners, 0, 0, 1, 1, colour);
  }
  Color Read(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

  Engine::Scene scene;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(CoverTest, AnOpaqueQuadOverTheFrameHidesEverythingUnderIt) {
  auto grey = FlatTexture(8, 8, 128, 128, 128, 255);
  // Flat or textured, only the cover and what is above it are drawn.
  EXPECT_EQ(DrawWithCover(nullptr, Color(0.5f, 0.5f, 0.5f, 1)), 2);
  EXPECT_EQ(DrawWithCover(grey.get(), Color::White()), 2);
  EXPECT_NEAR(Read(100 - 40, 200).r, 0.5f, 0.01f);  // where the red square was
  EXPECT_GT(Read(100 + 40, 200).b, 0.99f);          // the blue one on top
}

TEST_F(CoverTest, ACoverThatLetsAnythingThroughHidesNothing) {
  auto grey = FlatTexture(8, 8, 128, 128, 128, 255);
  auto holed = FlatTexture(8, 8, 128, 128, 128, 255);
  holed->pixels()[(3 * 8 + 5) * 4 + 3] = 254;
  holed->MarkDirty();
  struct Case {
    const char* name;
    Engine::Texture* texture;
    Color colour;
  };
  const Case cases[] = {{"translucent colour", nullptr, Color(0.5f, 0.5f, 0.5f, 0.98f)},
                        {"one texel not opaque", holed.get(), Color::White()},
                        {"translucent tint", grey.get(), Color(1, 1, 1, 0.98f)}};
  for (const Case& c : cases) {
    EXPECT_EQ(DrawWithCover(c.texture, c.colour), 4) << c.name;
    EXPECT_GT(Read(100 - 40, 200).r, 0.5f) << c.name;  // the red shows through
  }
}

TEST_F(SoftwareDrawTest, ChangedOrReplacedPixelsAreNeverDrawnFromAnEarlierFrame) {
  auto tex = FlatTexture(8, 8, 255, 0, 0, 255);
  auto sprite = std::make_unique<Engine::Sprite>("s", tex, 8.0f);
  auto& r = Add(sprite.get(), {0, 0, 0}, 0);
  backend.Present(scene);
  EXPECT_GT(Pixel(100, 200).r, 0.99f);
  for (int i = 0; i < 8 * 8; ++i) tex->pixels()[i * 4 + 1] = 255;
  tex->MarkDirty();
  backend.Present(scene);
  EXPECT_GT(Pixel(100, 200).g, 0.99f) << "changed pixels";
  // A new texture of the same size (possibly at the freed address).
  r.sprite = nullptr;
  sprite.reset();
  tex.reset();
  auto blue = FlatTexture(8, 8, 0, 0, 255, 255);
  Engine::Sprite again("s", blue, 8.0f);
  r.sprite = &again;
  backend.Present(scene);
  EXPECT_GT(Pixel(100, 200).b, 0.99f) << "replaced texture";
  EXPECT_LT(Pixel(100, 200).g, 0.01f) << "replaced texture";
}

// The stretch kept in the cache and the direct stretch (used for images too large to keep)
// give the same pixels, also when clipped by the frame.
TEST(SoftwareRaster, CachedAndDirectStretchAgree) {
  auto tex = GradientTexture(24, 18);
  const Raster::ConstPixels src{tex->pixels(), tex->width(), tex->height(), tex->pitch()};
  struct Case {
    Raster::IntRect from, to;
    bool mirrorX, mirrorY;
    Raster::Rgba tint;
  };
  const Case cases[] = {{{0, 0, 24, 18}, {10, 12, 57, 31}, false, false, {}},
                        {{3, 2, 12, 9}, {-20, -7, 45, 40}, true, false, {255, 128, 64, 200}},
                        {{0, 0, 24, 18}, {50, 60, 7, 5}, false, true, {255, 255, 255, 90}},
                        {{5, 5, 10, 10}, {70, 70, 40, 40}, true, true, {}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> a(80 * 90 * 4, 77), b(80 * 90 * 4, 77);
    Raster::BlitScaled({a.data(), 80, 90, 80 * 4}, src, c.from, c.to, c.mirrorX, c.mirrorY, c.tint);
    Raster::Stretched image;
    Raster::Stretch(src, c.from, c.to.w, c.to.h, c.mirrorX, c.mirrorY, image);
    Raster::BlitStretched({b.data(), 80, 90, 80 * 4}, image, c.to.x, c.to.y, c.tint);
    EXPECT_EQ(a, b) << "to " << c.to.x << "," << c.to.y << " " << c.to.w << "x" << c.to.h;
    EXPECT_NE(a, std::vector<uint8_t>(a.size(), 77)) << "nothing drawn";
  }
}

TEST(SoftwareRaster, FillBlendsStraightAlphaAndClipsToTheTarget) {
  std::vector<uint8_t> px(4 * 4 * 4, 0);
  for (int i = 0; i < 16; ++i) px[size_t(i) * 4 + 2] = 200, px[size_t(i) * 4 + 3] = 255;
  Raster::FillRect({px.data(), 4, 4, 16}, {-2, 1, 4, 10}, {255, 0, 0, 64});
  const uint8_t* inside = &px[(3 * 4 + 1) * 4];
  EXPECT_NEAR(inside[0], 64, 1);
  EXPECT_NEAR(inside[2], 200 * 191 / 255, 1);
  EXPECT_EQ(inside[3], 255);
  EXPECT_EQ(px[(3 * 4 + 2) * 4], 0) << "right of the rectangle";
  EXPECT_EQ(px[(0 * 4 + 1) * 4], 0) << "above the rectangle";
}

TEST(StretchCache, KeepsWhatAFrameDrawsWithinItsBudget) {
  auto tex = GradientTexture(24, 18);
  const Raster::ConstPixels src{tex->pixels(), tex->width(), tex->height(), tex->pitch()};
  Raster::StretchCache cache;
  const Raster::StretchCache::Key key{tex->id(), tex->version(), {0, 0, 24, 18}, 30, 20, false, false};
  const Raster::Stretched* first = &cache.Get(key, src);
  EXPECT_EQ(&cache.Get(key, src), first);
  cache.EndFrame();
  EXPECT_EQ(&cache.Get(key, src), first) << "drawn again the next frame";
  Raster::StretchCache::Key newer = key;
  ++newer.version;
  cache.Get(newer, src);
  EXPECT_EQ(cache.size(), 2u);
  cache.EndFrame();
  cache.Get(newer, src);
  cache.EndFrame();
  EXPECT_EQ(cache.size(), 1u) << "an image a frame did not draw is forgotten";
  // One frame of large images: the cache ends it within its budget.
  for (int i = 0; i < 40; ++i) cache.Get({tex->id(), tex->version(), {0, 0, 24, 18}, 400 + i, 400, false, false}, src);
  cache.EndFrame();
  EXPECT_LE(cache.bytes(), Raster::StretchCache::kBudgetBytes);
  EXPECT_GT(cache.size(), 0u);
}

}  // namespace
