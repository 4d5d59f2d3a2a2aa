// The demo scene end to end, headless: a scripted click on a cell toggles its block.
#include <gtest/gtest.h>

#include "app/DemoScene.h"
#include "engine/Camera.h"
#include "engine/GeneratedAssets.h"
#include "engine/HeadlessBackend.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace {

TEST(DemoScene, ClickingAFilledCellLiftsItsBlockWithABurstAndClickingAgainPutsItBack) {
  Engine::Time::Reset();
  Engine::Input::Reset();
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::HeadlessBackend backend(540, 960);
  Engine::Scene scene;
  App::BuildDemoScene(scene);
  Engine::GameObject* cell = scene.Find("Board/Grid Block [0,8]");
  ASSERT_NE(cell, nullptr);
  auto* block = cell->GetComponent<Engine::SpriteRenderer>();
  auto* burst = cell->GetComponent<Engine::ParticleSystem>();
  ASSERT_TRUE(block && burst);
  ASSERT_TRUE(block->enabled());
  const Engine::Vector3 at = cell->transform().position();
  Engine::RunFrames(backend, scene, 1);
  const Engine::Vector3 px = Engine::Camera::main()->WorldToScreenPoint(at);
  const Engine::Color before = backend.ReadPixel(int(px.x), 960 - int(px.y));
  EXPECT_GT(before.r, 0.7f);  // the red block

  backend.script().Tap(Engine::Time::frameCount() + 1, {at.x, at.y}, Engine::PointSpace::World);
  Engine::RunFrames(backend, scene, 2);
  EXPECT_FALSE(block->enabled());
  EXPECT_TRUE(burst->isPlaying());
  Engine::RunFrames(backend, scene, 60);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_LT(backend.ReadPixel(int(px.x), 960 - int(px.y)).r, 0.3f);  // the empty slot shows

  backend.script().Tap(Engine::Time::frameCount() + 1, {at.x, at.y}, Engine::PointSpace::World);
  Engine::RunFrames(backend, scene, 2);
  EXPECT_TRUE(block->enabled());
  EXPECT_FALSE(burst->isPlaying());  // putting a block down makes no burst
  // A click outside the board changes nothing.
  backend.script().Tap(Engine::Time::frameCount() + 1, {0, -7.5f}, Engine::PointSpace::World);
  Engine::RunFrames(backend, scene, 2);
  EXPECT_TRUE(block->enabled());
}

}  // namespace
