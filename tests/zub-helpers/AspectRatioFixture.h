#pragma once
// A scene with a main camera, a set screen (size and safe area) and helpers to build the layout
// components the way the app does: on an inactive object, fields set, then activated.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"
#include "zub-helpers/AspectRatio/AspectRatioManager.h"

namespace AspectRatioTesting {

// A changer that writes "name:phone" or "name:tablet" to a shared log on every update.
class Probe : public AspectRatioChangerComponent {
 public:
  Probe(std::vector<std::string>& log, std::string name, bool late = false)
      : _log(log), _name(std::move(name)), _late(late) {}
  std::function<void()> onUpdate;  // runs inside the update (to destroy something mid-pass)
  void UpdateAspectRatio(bool isTablet) override {
    _log.push_back(_name + (isTablet ? ":tablet" : ":phone"));
    if (onUpdate) onUpdate();
  }

 protected:
  void Awake() override {
    AspectRatioChangerComponent::Awake();
    RegisterWithManager(_late);
  }

 private:
  std::vector<std::string>& _log;
  std::string _name;
  bool _late;
};

class AspectRatioTest : public TestSupport::EngineTest {
 protected:
  // Portrait 1000 x 2000 (ratio 0.5), camera at (1, -2) showing 5 x 10 world units.
  static constexpr float kSize = 5, kCamX = 1, kCamY = -2;

  AspectRatioTest() {
    Reset();
    Engine::Screen::SetSize(1000, 2000);
    cameraObject = &scene.CreateGameObject("Main Camera");
    cameraObject->transform().SetLocalPosition({kCamX, kCamY, -10});
    camera = &cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize = kSize;
  }
  ~AspectRatioTest() override { Reset(); }

  static void Reset() {
    Engine::Screen::Reset();
    AspectRatioSafeAreaAligner::bannerHeightPixels = nullptr;
    AspectRatioManager::RegisterCustomCamera(nullptr);
  }

  // Builds `T` on a fresh inactive object, lets `configure` set its fields, then wakes it.
  template <typename T, typename... Args>
  T& Build(const std::string& name, std::function<void(T&)> configure = {}, Engine::Transform* parent = nullptr,
           Args&&... args) {
    Engine::GameObject& object = scene.CreateGameObject(name, parent, false);
    T& component = object.AddComponent<T>(std::forward<Args>(args)...);
    if (configure) configure(component);
    object.SetActive(true);
    return component;
  }

  // A manager that leaves the camera to the fixture unless a test sets updateCamera.
  AspectRatioManager& Manager(std::function<void(AspectRatioManager&)> configure = {}) {
    return Build<AspectRatioManager>("Aspect Ratio Manager", [&](AspectRatioManager& m) {
      m.updateCamera = false;
      if (configure) configure(m);
    });
  }

  Probe& AddProbe(const std::string& name, bool late = false) {
    return Build<Probe>(name, {}, nullptr, probeLog, name, late);
  }

  // World point of a viewport point under the fixture's camera, computed from its definition.
  static Engine::Vector2 World(float vx, float vy) {
    const float aspect = float(Engine::Screen::width()) / float(Engine::Screen::height());
    return {kCamX + (vx - 0.5f) * 2 * kSize * aspect, kCamY + (vy - 0.5f) * 2 * kSize};
  }

  Engine::GameObject* cameraObject = nullptr;
  Engine::Camera* camera = nullptr;
  std::vector<std::string> probeLog;
};

}  // namespace AspectRatioTesting
