#pragma once
// A scene for the UI kit: a main camera looking at z = 0 from 10 units in front, frames of
// 1/60 s fed by scripted pointer events as a backend feeds them, and every static seam of
// the kit put back afterwards.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"
#include "zub-uikit/Input/UIKitInputManager.h"
#include "zub-uikit/Palette/QVPaletteManager.h"

namespace UIKitTests {

inline constexpr float kDt = 1.0f / 60;

class UIKitTest : public TestSupport::EngineTest {
 protected:
  UIKitTest() {
    Engine::Input::Reset();
    Engine::Screen::Reset();
    Engine::Time::SetTimeScale(1);
    auto& cam = scene.CreateGameObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Engine::Camera>().orthographicSize = 8;
  }
  ~UIKitTest() override {
    QV::UIKit::UIKitInputManager::SdkPopupOpen = {};
    QV::UIKit::UIKitInputManager::UiKitPopupOpen = {};
    QV::UIKit::Palette::QVPaletteManager::ClearColors();
    QV::UIKit::Palette::QVPaletteManager::SetDarkMode(false);
    Engine::Time::SetTimeScale(1);
    Engine::Input::Reset();
  }

  // One frame, with the pointer events due in it.
  void Frame() {
    Engine::Input::BeginFrame();
    script.ApplyDue(Engine::Time::frameCount() + 1);
    scene.Step(kDt);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // One frame each, at world points.
  void Press(Engine::Vector2 world) { Feed(Engine::PointerAction::Press, world); }
  void Move(Engine::Vector2 world) { Feed(Engine::PointerAction::Move, world); }
  void Release(Engine::Vector2 world) { Feed(Engine::PointerAction::Release, world); }
  void Tap(Engine::Vector2 world) {
    Press(world);
    Release(world);
  }

  Engine::ScriptedInput script;

 private:
  void Feed(Engine::PointerAction action, Engine::Vector2 world) {
    script.AddNextFrame(action, world, Engine::PointSpace::World);
    Frame();
  }
};

// t after `frames` frames of kDt, summed as the animators sum it.
inline float TAfter(int frames, float duration) {
  float t = 0;
  for (int i = 0; i < frames; ++i) t += kDt / duration;
  return t;
}

}  // namespace UIKitTests
