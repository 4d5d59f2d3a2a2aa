#pragma once
// A canvas on an 800 x 1200 screen (one canvas unit per pixel, 800 x 1200 units) with an
// EventSystem, and a pointer driven through Engine::Input as a backend would feed it.
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class UITest : public EngineTest {
 protected:
  UITest() {
    Engine::Screen::Reset();
    Engine::Screen::SetSize(800, 1200);
    Engine::Input::Reset();
    canvasObject = &scene.CreateGameObject("Canvas");
    canvas = &canvasObject->AddComponent<Engine::UI::Canvas>();
    events = &scene.CreateGameObject("EventSystem").AddComponent<Engine::UI::EventSystem>();
  }
  ~UITest() override {
    Engine::Input::Reset();
    Engine::Screen::Reset();
  }

  // An element pinned to its parent's centre, `size` wide and high, offset by `at`.
  Engine::UI::UIRect& Element(const std::string& name, Engine::Vector2 at, Engine::Vector2 size,
                              Engine::Transform* parent = nullptr) {
    auto& o = scene.CreateGameObject(name, parent ? parent : &canvasObject->transform());
    auto& r = o.AddComponent<Engine::UI::UIRect>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    return r;
  }
  Engine::UI::Image& Panel(const std::string& name, Engine::Vector2 at, Engine::Vector2 size,
                           Engine::Transform* parent = nullptr) {
    return Element(name, at, size, parent).gameObject().AddComponent<Engine::UI::Image>();
  }

  // One frame each, the pointer at a screen point (canvas units here).
  void Down(Engine::Vector2 p) { Frame([&] { Engine::Input::FeedMouseButton(true, p); }); }
  void Move(Engine::Vector2 p) { Frame([&] { Engine::Input::FeedMouseMove(p); }); }
  void Up(Engine::Vector2 p) { Frame([&] { Engine::Input::FeedMouseButton(false, p); }); }
  void Tap(Engine::Vector2 p) {
    Down(p);
    Up(p);
    Frames(1);
  }
  template <typename Feed>
  void Frame(const Feed& feed) {
    Engine::Input::BeginFrame();
    feed();
    scene.Step(1.0f / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame([] {});
  }

  Engine::GameObject* canvasObject = nullptr;
  Engine::UI::Canvas* canvas = nullptr;
  Engine::UI::EventSystem* events = nullptr;
};

}  // namespace TestSupport
