// One frame of a full 9x9 board with tray and texts (about 300 renderers) at 540 x 960:
// drawn by the software renderer, and the same frame's engine-side work without drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererPass.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

using Engine::GameObject;
using Engine::SpriteRenderer;

// Holds 282 renderers: the board, 81 cells of three sprites, the tray panel, 15 tray cells of two
// sprites, four glyphs and three texts.
struct BoardScene {
  Engine::Scene scene;
  int renderers = 0;

  BoardScene() {
    auto& assets = Engine::GeneratedAssets::Shared();
    // The assets are shared by the whole process, so a later scene reuses what an earlier one
    // generated. They must exist before the first Add, which looks sprites up by name.
    if (!assets.generated()) assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 8;
    const char* colors[] = {"blue", "red", "green", "yellow", "orange", "purple", "cyan", "pink"};
    GameObject& board = scene.CreateGameObject("Board");
    board.transform().SetLocalPosition({0, 1.2f, 0});
    board.transform().SetLocalScale({0.92f, 0.92f, 1});
    Add(board, "board_9x9", 0);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        GameObject& cell = scene.CreateGameObject("Cell", &board.transform());
        // Subtracting 4 centres the grid on its parent: indices 0 to 8 become -4 to 4, and cell
        // (4, 4) sits on the board's origin.
        cell.transform().SetLocalPosition({float(x - 4), float(y - 4), 0});
        Add(cell, "shadow", 1);
        Add(cell, std::string("block_") + colors[(x + y) % 8], 2);
        Add(cell, "glow", 3).color = Engine::Color(1, 1, 1, 0.3f);
      }
    GameObject& tray = scene.CreateGameObject("Tray");
    tray.transform().SetLocalPosition({0, -5.4f, 0});
    auto& panel = Add(tray, "panel", 0);
    panel.drawMode = Engine::SpriteDrawMode::Sliced;
    panel.size = {8.6f, 3};
    for (int p = 0; p < 3; ++p)
      for (int c = 0; c < 5; ++c) {
        GameObject& cell = scene.CreateGameObject("Tray Cell", &tray.transform());
        // Each piece is three cells with two more in a second row. For p = 2 and c = 4, x is 2.9 +
        // 0 and y is 0.55.
        cell.transform().SetLocalPosition({float(p - 1) * 2.9f + float(c % 3 - 1) * 0.55f, float(c / 3) * 0.55f, 0});
        cell.transform().SetLocalScale({0.55f, 0.55f, 1});
        Add(cell, "shadow", 5);
        Add(cell, "block_orange", 6);
      }
    for (int i = 0; i < 4; ++i) {
      GameObject& g = scene.CreateGameObject("Glyph");
      g.transform().SetLocalPosition({float(i) * 0.6f - 0.9f, 6.6f, 0});
      Add(g, std::string("glyph_") + char('1' + i), 30);
    }
    for (int i = 0; i < 3; ++i) {
      auto& t = scene.CreateGameObject("Text").AddComponent<Engine::TextRenderer>();
      // The three texts land at y = 7.4, 0 and -7.4.
      t.transform().SetLocalPosition({0, 7.4f - float(i) * 14.8f / 2, 0});
      t.text = i == 0 ? "BEST <b>4820</b>" : "Combo <size=80%>x3</size>";
      t.rectSize = {6, 0.7f};
      t.fontSize = 0.4f;
      t.sortingOrder = 30;
      // Texts do not go through Add, so they are counted by hand.
      ++renderers;
    }
  }
  // Counts the renderer and returns it by reference, so that a caller can go on to set its colour,
  // draw mode or size.
  SpriteRenderer& Add(GameObject& o, const std::string& sprite, int order) {
    ++renderers;
    return o.AddComponent<SpriteRenderer>(Engine::GeneratedAssets::Shared().GetSprite(sprite), order);
  }
};

void BM_SoftwareFrame540x960(benchmark::State& state) {
  Engine::Time::Reset();
  Engine::HeadlessBackend backend(540, 960);
  BoardScene s;
  backend.Present(s.scene);  // uploads textures once, as a running game has
  for (auto _ : state) {
    backend.PollEvents(s.scene);
    s.scene.Step(1.0f / 60);
    backend.Present(s.scene);
  }
  state.counters["renderers"] = float(s.renderers);
}
BENCHMARK(BM_SoftwareFrame540x960)->Unit(benchmark::kMillisecond);

void BM_EngineSideFrameNoDrawing(benchmark::State& state) {
  Engine::Time::Reset();
  Engine::HeadlessBackend backend(540, 960);
  // This benchmark never calls Present; the backend is here for PollEvents, and the loop below
  // does the collecting itself.
  backend.SetDrawing(false);
  BoardScene s;
  for (auto _ : state) {
    backend.PollEvents(s.scene);
    s.scene.Step(1.0f / 60);
    // What drawing needs from the engine: the sorted renderer list and every sprite's corners.
    auto list = Engine::RendererPass::Collect(s.scene);
    // One buffer is overwritten by each sprite in turn. Passing it to DoNotOptimize after the loop
    // keeps the results in use. The cast skips renderers that are not sprites, such as the texts.
    Engine::Vector3 corners[4];
    for (auto* r : list)
      if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) sr->WorldCorners(corners);
    benchmark::DoNotOptimize(corners);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["renderers"] = float(s.renderers);
}
BENCHMARK(BM_EngineSideFrameNoDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
