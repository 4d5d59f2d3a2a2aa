// One frame of a scene with 1,000 updating components and 500 live routines.
#include <benchmark/benchmark.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

class Spinner : public Engine::Component {
 public:
  float angle = 0;
  void Update() override {
    angle += 90 * Engine::Time::deltaTime();
    transform().SetLocalRotationZ(angle);
  }
};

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
  scene.Step(1.0f / 60);
  for (auto _ : state) scene.Step(1.0f / 60);
  state.counters["routines"] = static_cast<double>(scene.routines().liveCount());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
