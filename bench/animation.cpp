// The program's game scene at its busiest: a full 9x9 board whose 81 blocks all bob (marked
// breakable, as under a held piece that would clear everything), while every 45 frames one row
// is cleared (its blocks burst with their particles) and put back, bobbing again, 24 frames
// later. Two figures: the engine and game logic of a frame without drawing, and the same frame
// drawn by the software renderer at 540 x 960.
#include <benchmark/benchmark.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "GameStart.h"
#include "game/Grid/GridManager.h"

namespace {

using BlockPuzzle::Grid::GridManager;

constexpr int kClearPeriod = 45;
constexpr int kRefillAfter = 24;

class BusyBoard {
 public:
  explicit BusyBoard(Bench::GameStart& start) : _scene(*start.scene), _grid(*start.game.grid) {
    for (int x = 0; x < _grid.Width(); ++x)
      for (int y = 0; y < _grid.Height(); ++y) Fill({x, y});
  }

  // One frame's board changes, before the scene steps.
  void BeforeStep() {
    const int phase = _frame % kClearPeriod;
    const int row = (_frame / kClearPeriod) % _grid.Height();
    if (phase == 0) Clear(row);
    if (phase == kRefillAfter)
      for (int x = 0; x < _grid.Width(); ++x) Fill({x, row});
    ++_frame;
  }

  int LiveParticles() const {
    int n = 0;
    _scene.ForEachObject([&](Engine::GameObject& o) {
      for (auto& c : o.components())
        if (auto* ps = dynamic_cast<Engine::ParticleSystem*>(c.get())) n += ps->particleCount();
    });
    return n;
  }

 private:
  void Fill(Engine::Vector2Int cell) {
    BlockPuzzle::Grid::GridBlock* block = _grid.GetGridBlockAt(cell.x, cell.y);
    block->SetBreakable(false, 0);
    block->SetActive(true, true);
    block->SetBreakable(true, 0);
  }

  // As the board clears a line: each block a little after the previous one, bursting with
  // its own particles.
  void Clear(int row) {
    for (int x = 0; x < _grid.Width(); ++x) _grid.GetGridBlockAt(x, row)->SetActive(false, false, 0.02f * float(x));
  }

  Engine::Scene& _scene;
  GridManager& _grid;
  int _frame = 0;
};

// Runs a couple of clear cycles first so the measured frames are in the steady state.
void Warm(Engine::HeadlessBackend& backend, Engine::Scene& scene, BusyBoard& board) {
  for (int i = 0; i < 2 * kClearPeriod; ++i) {
    backend.PollEvents(scene);
    board.BeforeStep();
    scene.Step(1.0f / 60);
    backend.Present(scene);
  }
}

void Run(benchmark::State& state, bool drawing) {
  Bench::TempFolder data;
  Engine::HeadlessBackend backend(540, 960);
  Bench::GameStart start(data.path(), Bench::AssetSource::Generate);
  Engine::Scene& scene = *start.scene;
  BusyBoard board(start);
  backend.SetDrawing(drawing);
  Warm(backend, scene, board);
  long long particles = 0, samples = 0, frames = 0;
  for (auto _ : state) {
    backend.PollEvents(scene);
    board.BeforeStep();
    scene.Step(1.0f / 60);
    backend.Present(scene);
    // Counting walks the scene: only now and then, outside the timing.
    if (++frames % 16 == 0) {
      state.PauseTiming();
      particles += board.LiveParticles();
      ++samples;
      state.ResumeTiming();
    }
  }
  state.counters["particles"] = samples ? double(particles) / double(samples) : 0.0;
}

void BM_AnimatedBoardLogic(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_AnimatedBoardLogic)->Unit(benchmark::kMicrosecond);

void BM_AnimatedBoardDrawn540x960(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_AnimatedBoardDrawn540x960)->Unit(benchmark::kMillisecond);

}  // namespace
