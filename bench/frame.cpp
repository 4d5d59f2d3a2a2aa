// One frame of a scene with 1,000 updating components and 500 live routines, and one idle
// frame of the program's own game scene (about 1,100 objects, few of them with frame work).
#include <benchmark/benchmark.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "GameStart.h"

namespace {

// The angle adds up without wrapping, so while time advances each Update hands the transform a
// changed rotation.
class Spinner : public Engine::Component {
 public:
  float angle = 0;
  void Update() override {
    angle += 90 * Engine::Time::deltaTime();
    transform().SetLocalRotationZ(angle);
  }
};

// The loop has no exit, so a started routine stays live until something outside ends it. Even
// passes wait on time and odd ones on the next frame, which brings both kinds of wait into the
// figure. The x scale runs from 1 to 1.09 as i % 10 goes from 0 to 9. The transform behind t must
// outlive the routine.
Engine::Routine Pulse(Engine::Transform* t) {
  for (int i = 0;; ++i) {
    t->SetLocalScale({1 + 0.01f * (i % 10), 1, 1});
    if (i % 2) {
      co_await Engine::NextFrame{};
    } else {
      co_await Engine::WaitForSeconds(0.001f);
    }
  }
}

void BM_SceneFrame(benchmark::State& state) {
  Engine::Time::Reset();
  Engine::Scene scene;
  for (int i = 0; i < 500; ++i) {
    Engine::GameObject& parent = scene.CreateGameObject("Parent " + std::to_string(i));
    Engine::GameObject& child = scene.CreateGameObject("Child", &parent.transform());
    parent.AddComponent<Spinner>();
    auto& spinner = child.AddComponent<Spinner>();
    spinner.StartCoroutine(Pulse(&child.transform()));
  }
  // Untimed, so that work done only on a first frame stays out of the loop.
  scene.Step(1.0f / 60);
  for (auto _ : state) scene.Step(1.0f / 60);
  state.counters["routines"] = static_cast<double>(scene.routines().liveCount());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame(benchmark::State& state) {
  // Declared before the start because locals are destroyed in reverse: the game goes first, its
  // data folder last.
  Bench::TempFolder data;
  Bench::GameStart start(data.path(), Bench::AssetSource::Generate);
  start.scene->Step(1.0f / 60);
  for (auto _ : state) start.scene->Step(1.0f / 60);
  long long objects = 0, components = 0;
  start.scene->ForEachObject([&](Engine::GameObject& o) {
    ++objects;
    components += static_cast<long long>(o.components().size());
  });
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
