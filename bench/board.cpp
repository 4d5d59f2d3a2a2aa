// The board's fit test and line searches on empty, half-full and nearly full boards.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/scene/Scene.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/Pieces/BlockPieceData.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using BlockPuzzle::Grid::GridManager;

// Each benchmark builds one Board from its size and fill arguments before timing starts, then
// repeats a single grid query on it. The loops leave the board as it was, so every iteration
// measures the same position.
struct Board {
  Engine::Scene scene;
  BlockPuzzle::Grid::GridDisplaySettings settings;
  GridManager* grid = nullptr;

  // `fill` percent of the cells active, with no full line left (as after a clear).
  Board(int size, int fill) {
    // The size reaches the grid only through this tag, so it is set before Initialize and must
    // agree with the loop bounds below.
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = size == 8 ? ",gs01," : ",gs02,";
    grid = &scene.CreateGameObject("Board").AddComponent<GridManager>();
    grid->displaySettings = &settings;
    grid->blockTemplate.shieldBreakSound = "";
    grid->Initialize();
    // The fixed seed gives the same cells on every run, keeping timings comparable.
    std::mt19937 rng(42);
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y)
        if (int(rng() % 100) < fill && x != y) grid->SetIndexActive({x, y}, true);
  }
};

const BlockPieceData& Piece(int i) {
  // Static, so the pieces are built on the first call only.
  static const BlockPieceData pieces[] = {BlockPieceData("111111111"), BlockPieceData("010010010////"),
                                          BlockPieceData("111100100"), BlockPieceData("000010000")};
  return pieces[i];
}

void Args(benchmark::internal::Benchmark* b) {
  // Six runs per benchmark: range(0) is the size, range(1) the fill percentage.
  for (int size : {8, 9})
    for (int fill : {0, 50, 90}) b->Args({size, fill});
}

void BM_CanPlace(benchmark::State& state) {
  Board board(int(state.range(0)), int(state.range(1)));
  int i = 0;
  // The mask cycles through indices 0 to 3 and relies on Piece holding four entries.
  for (auto _ : state) benchmark::DoNotOptimize(board.grid->CanPlace(Piece(i++ & 3)));
}
BENCHMARK(BM_CanPlace)->Apply(Args);

void BM_GetBreakIndicesList(benchmark::State& state) {
  Board board(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(board.grid->GetBreakIndicesList());
}
BENCHMARK(BM_GetBreakIndicesList)->Apply(Args);

void BM_GetMatchCount(benchmark::State& state) {
  Board board(int(state.range(0)), int(state.range(1)));
  auto temp = board.grid->Copy();
  // A diagonal piece cell completes its row and column on the nearly full board.
  std::vector<Engine::Vector2Int> cells{{3, 3}, {4, 4}};
  for (auto c : cells) temp.Set(c, true);
  int involved = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(board.grid->GetMatchCount(temp, cells, involved));
    benchmark::DoNotOptimize(involved);
  }
}
BENCHMARK(BM_GetMatchCount)->Apply(Args);

}  // namespace
