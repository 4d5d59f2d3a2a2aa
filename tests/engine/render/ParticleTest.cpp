/*
 * Checks particle bursts and sliced sprites by stepping them and reading pixels back from a
 * headless frame. The fixture makes the generated pictures available, then builds a scene with a
 * black background and one particle system. Tests configure that system, call Emit, advance it by
 * hand with Simulate, and Present the scene before reading a pixel. With 400 pixels for 10 world
 * units, one unit is 40 pixels and the world origin is pixel (100, 200).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : backend(200, 400) {
    Engine::Time::Reset();
    // The shared assets outlive each test, so generation is skipped once they come from this
    // directory.
    if (Engine::GeneratedAssets::Shared().assetsDir() != BLOCKPUZZLE_SOURCE_ASSETS)
      Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 5;
    cam.backgroundColor = Engine::Color(0, 0, 0, 1);
    ps = &scene.CreateGameObject("Burst").AddComponent<Engine::ParticleSystem>();
  }
  Engine::HeadlessBackend backend;
  Engine::Scene scene;
  Engine::ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, PresetBurstLivesItsLifetimeAndLeavesTheGameRandomAlone) {
  ASSERT_TRUE(ps->LoadPreset("clear"));
  EXPECT_FALSE(ps->LoadPreset("no such preset"));
  EXPECT_NE(ps->settings.sprite, nullptr);  // the failed load kept the settings
  // Emit must not draw from the game's generator, or showing an effect would change later random
  // results.
  Engine::Random::InitState(11);
  const auto before = Engine::Random::state();
  ps->Emit();
  EXPECT_EQ(ps->particleCount(), ps->settings.count);
  EXPECT_EQ(Engine::Random::state(), before);
  // Half the shortest lifetime: no particle may be gone yet. The next step alone is as long as the
  // longest lifetime, so none may remain.
  ps->Simulate(ps->settings.lifetimeMin * 0.5f);
  EXPECT_EQ(ps->particleCount(), ps->settings.count);
  ps->Simulate(ps->settings.lifetimeMax);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, ParticlesFlyOutShrinkAndFade) {
  Engine::ParticleSettings s;
  s.sprite = Engine::GeneratedAssets::Shared().GetSprite("particle");
  s.count = 8;  // far enough apart on the ring not to overlap
  // Equal minimum and maximum leave no spread in speed or lifetime, so the ring's radius is known.
  s.speedMin = s.speedMax = 2;
  s.lifetimeMin = s.lifetimeMax = 1;
  s.startColor = Engine::Color(0, 1, 0, 1);
  s.endColor = Engine::Color(0, 1, 0, 0);
  s.startSize = 1.0f;
  s.endSize = 0.2f;
  ps->settings = s;
  ps->Emit();
  backend.Present(scene);
  const float centreBefore = backend.ReadPixel(100, 200).g;
  EXPECT_GT(centreBefore, 0.5f);  // all start at the object's position
  ps->Simulate(0.8f);  // 1.6 units out, on a ring; faded to a fifth
  backend.Present(scene);
  EXPECT_LT(backend.ReadPixel(100, 200).g, 0.05f);
  float ring = 0;
  // The angles of the particles are not assumed: the scan walks the circle of 64 pixels radius and
  // keeps the brightest green. The upper bound of 0.3 fails if they did not fade.
  for (int a = 0; a < 360; a += 3) {
    const float r = 1.6f * 40;
    const int x = int(100 + r * std::cos(a * Engine::Mathf::Deg2Rad)), y = int(200 - r * std::sin(a * Engine::Mathf::Deg2Rad));
    ring = std::max(ring, backend.ReadPixel(x, y).g);
  }
  EXPECT_GT(ring, 0.05f);
  EXPECT_LT(ring, 0.3f);
}

TEST_F(ParticleTest, SlicedSpritesKeepTheirBorderWhileStretching) {
  auto& r = scene.CreateGameObject("Panel").AddComponent<Engine::SpriteRenderer>(
      Engine::GeneratedAssets::Shared().GetSprite("panel"));
  r.drawMode = Engine::SpriteDrawMode::Sliced;
  r.size = {4, 2};  // pixels 20..180 x 160..240
  backend.Present(scene);
  auto lit = [&](int x, int y) { return backend.ReadPixel(x, y).b > 0.2f; };
  EXPECT_TRUE(lit(100, 200));
  EXPECT_TRUE(lit(22, 200));
  EXPECT_TRUE(lit(178, 200));
  EXPECT_FALSE(lit(17, 200));
  EXPECT_FALSE(lit(183, 200));
  // Rounded corners stay rounded (the corner pixel itself is outside the shape).
  EXPECT_FALSE(lit(20, 160));
  Engine::Vector3 corners[4];
  // Corners 0 and 2 are diagonal opposites, so their difference is the full size.
  r.WorldCorners(corners);
  EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 4);
  EXPECT_FLOAT_EQ(corners[2].y - corners[0].y, 2);
}

}  // namespace
