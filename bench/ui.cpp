// A popup-sized canvas at 720 x 1280: a sliced panel, an auto-sized title, a five-line
// description and four buttons with labels, laid out and drawn every frame as a popup does.
// "Layout": the per-frame layout calls alone (rectangles, font sizes, heights), all cached.
// "Frame": a scene step plus the software draw. "WhileScaling": the same while the popup
// scales in: the texts keep their layout and pixels, stretched with the panel each frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace {

using Engine::Vector2;
using namespace Engine::UI;

struct PopupScene {
  Engine::HeadlessBackend backend{720, 1280};
  Engine::Scene scene;
  UIRect* panel = nullptr;
  std::vector<Text*> texts;
  std::vector<UIRect*> rects;

  PopupScene() {
    auto& assets = Engine::GeneratedAssets::Shared();
    if (!assets.generated()) assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    auto& canvasObject = scene.CreateGameObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    panel = &Rect("Panel", &canvasObject.transform(), {0, 0}, {640, 760});
    auto& background = panel->gameObject().AddComponent<Image>();
    background.sprite = assets.GetSprite("panel");
    AddText("Title", {0, 300}, {560, 90}, "Terms of Service").autoSize = true;
    AddText("Description", {0, 90}, {560, 300},
            "By playing you accept our <link=\"terms\">Terms of Service</link>\nand our "
            "<link=\"privacy\">Privacy Notice</link>.\nWe use your data to show ads\nand to make the "
            "game better.\nYou can change this at any time.")
        .fontSize = 26;
    for (int i = 0; i < 4; ++i) {
      auto& b = Rect("Button", &panel->transform(), {float(i % 2) * 290 - 145, -180 - float(i / 2) * 110}, {260, 90});
      auto& image = b.gameObject().AddComponent<Image>();
      image.sprite = assets.GetSprite("button");
      b.gameObject().AddComponent<Button>().targetImage = &image;
      AddText("Label", {0, 0}, {240, 80}, i == 0 ? "Accept" : i == 1 ? "Decline" : i == 2 ? "Terms" : "Privacy", &b.transform())
          .bold = true;
    }
  }
  UIRect& Rect(const char* name, Engine::Transform* parent, Vector2 at, Vector2 size) {
    auto& r = scene.CreateGameObject(name, parent).AddComponent<UIRect>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    rects.push_back(&r);
    return r;
  }
  Text& AddText(const char* name, Vector2 at, Vector2 size, const char* s, Engine::Transform* parent = nullptr) {
    auto& t = Rect(name, parent ? parent : &panel->transform(), at, size).gameObject().AddComponent<Text>();
    t.text = s;
    texts.push_back(&t);
    return t;
  }
  // What a popup's layout reads each frame.
  float Layout() {
    float sum = 0;
    for (Text* t : texts) sum += t->renderedFontSize() + t->preferredHeight();
    for (UIRect* r : rects) sum += r->CanvasRect().width;
    return sum;
  }
  void Frame() {
    benchmark::DoNotOptimize(Layout());
    scene.Step(1.0f / 60);
    backend.Present(scene);
  }
};

void BM_PopupLayoutCached(benchmark::State& state) {
  PopupScene s;
  s.Frame();
  for (auto _ : state) benchmark::DoNotOptimize(s.Layout());
}
BENCHMARK(BM_PopupLayoutCached);

void BM_PopupFrameCached(benchmark::State& state) {
  PopupScene s;
  s.Frame();
  for (auto _ : state) s.Frame();
}
BENCHMARK(BM_PopupFrameCached)->Unit(benchmark::kMicrosecond);

void BM_PopupFrameWhileScaling(benchmark::State& state) {
  PopupScene s;
  s.Frame();
  int i = 0;
  for (auto _ : state) {
    const float k = 0.7f + 0.3f * float(i++ % 20) / 20;
    s.panel->transform().SetLocalScale({k, k, 1});
    s.Frame();
  }
}
BENCHMARK(BM_PopupFrameWhileScaling)->Unit(benchmark::kMicrosecond);

}  // namespace
