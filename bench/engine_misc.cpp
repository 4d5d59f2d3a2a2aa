// Per-call costs of the engine helpers game code uses every frame: curve evaluation, the
// global random generator, point picking over a board's worth of colliders, and camera
// conversions.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/AnimationCurve.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

static void BM_CurveEvaluate(benchmark::State& state) {
  std::vector<Engine::Keyframe> keys;
  for (int i = 0; i < state.range(0); ++i) keys.push_back({float(i), float(i % 3), 0.5f, -0.5f});
  Engine::AnimationCurve curve(keys);
  float t = 0;
  const float end = float(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.Evaluate(t));
    t += 0.37f;
    if (t > end) t -= end;
  }
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(16);

static void BM_RandomRangeInt(benchmark::State& state) {
  Engine::Random::InitState(1u);
  for (auto _ : state) benchmark::DoNotOptimize(Engine::Random::Range(0, 81));
}
BENCHMARK(BM_RandomRangeInt);

static void BM_RandomRangeFloat(benchmark::State& state) {
  Engine::Random::InitState(1u);
  for (auto _ : state) benchmark::DoNotOptimize(Engine::Random::Range(-1.0f, 1.0f));
}
BENCHMARK(BM_RandomRangeFloat);

// A 9 x 9 board of cells plus a tray and buttons: about 100 colliders, picked once per press.
static void BM_PickAmongColliders(benchmark::State& state) {
  Engine::Scene scene;
  for (int i = 0; i < state.range(0); ++i) {
    auto& obj = scene.CreateGameObject("Cell " + std::to_string(i));
    obj.transform().SetLocalPosition({float(i % 9), float(i / 9), 0});
    obj.transform().SetLocalRotationZ(float(i % 4) * 10);
    obj.AddComponent<Engine::BoxCollider2D>().size = {0.9f, 0.9f};
  }
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Engine::Physics2D::OverlapPoint(scene, {x, 4.2f}));
    x = x > 9 ? 0 : x + 0.31f;
  }
}
BENCHMARK(BM_PickAmongColliders)->Arg(100)->Arg(1000);

static void BM_ScreenToWorld(benchmark::State& state) {
  Engine::Scene scene;
  auto& cam = scene.CreateGameObject("Main Camera").AddComponent<Engine::Camera>();
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cam.ScreenToWorldPoint({x, 600, 0}));
    x = x > 700 ? 0 : x + 1;
  }
}
BENCHMARK(BM_ScreenToWorld);
