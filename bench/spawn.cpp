// Shape ranking for the spawn strategy: the game's GetOptimalPieces (bit boards, placements
// precomputed per shape, only nearly full lines checked) beside a plain reference that walks
// every cell of every placement and every line, on 9x9 and 8x8 boards at several fills, with
// the default pool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/platform/AppInfo.h"
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/ThreadSafeRandom.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using BlockPuzzle::Grid::GridManager;
using Engine::Vector2Int;

// The reference: the ranking exactly as its definition reads, on a bool[width][height].
struct Reference {
  // The board is indexed [x][y], column first, and must have exactly these dimensions.
  int width, height;
  // Whether full 3 x 3 squares count as lines too. The loop over them reads indices 0 to 8 both
  // ways, so this may be true only for a 9 x 9 board.
  bool houses;
  std::vector<std::vector<bool>> board;

  // The bounds come first: && stops there, so the board is never read outside its edges.
  bool Available(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && !board[x][y]; }

  // Expects the piece to be already placed in temp, at cells. Each full row, column or square adds
  // one to the count, while involved counts the piece's cells lying in at least one of them. A
  // cell where a full row crosses a full column therefore adds two lines but only one involved
  // cell, which is why flags are kept instead of a running sum.
  int GetMatchCount(const std::vector<std::vector<bool>>& temp, const std::vector<Vector2Int>& cells, int& involved) const {
    int count = 0;
    std::vector<bool> flags(cells.size(), false);
    for (int y = 0; y < height; ++y) {
      bool full = true;
      for (int x = 0; x < width; ++x) full = full && temp[x][y];
      if (!full) continue;
      for (size_t i = 0; i < cells.size(); ++i) flags[i] = flags[i] || cells[i].y == y;
      ++count;
    }
    for (int x = 0; x < width; ++x) {
      bool full = true;
      for (int y = 0; y < height; ++y) full = full && temp[x][y];
      if (!full) continue;
      for (size_t i = 0; i < cells.size(); ++i) flags[i] = flags[i] || cells[i].x == x;
      ++count;
    }
    if (houses)
      for (int h = 0; h < 9; ++h) {
        // Square h = 5 gives hx = 2 and hy = 1, that is x from 6 to 8 and y from 3 to 5.
        const int hx = h % 3, hy = h / 3;
        bool full = true;
        for (int c = 0; c < 9; ++c) full = full && temp[3 * hx + c % 3][3 * hy + c / 3];
        if (!full) continue;
        for (size_t i = 0; i < cells.size(); ++i)
          flags[i] = flags[i] || (cells[i].x / 3 == hx && cells[i].y / 3 == hy);
        ++count;
      }
    involved = static_cast<int>(std::count(flags.begin(), flags.end(), true));
    return count;
  }

  // Tries the piece at every origin and keeps the best value. The result is -100 if it fits
  // nowhere and -1 if it fits but completes no line.
  float Score(const BlockPieceData& piece) const {
    std::vector<Vector2Int> offsets;
    piece.GetAllOverlappingIndices({0, 0}, offsets);
    // One copy serves all placements: the cells are set, counted and cleared again. Clearing is
    // correct because the fit test has shown that they were empty before.
    auto temp = board;
    float best = -1;
    bool found = false;
    std::vector<Vector2Int> cells;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        bool fits = true;
        for (auto d : offsets) fits = fits && Available(x + d.x, y + d.y);
        if (!fits) continue;
        cells.clear();
        for (auto d : offsets) cells.push_back({x + d.x, y + d.y});
        for (auto c : cells) temp[c.x][c.y] = true;
        int involved = 0;
        const int lines = GetMatchCount(temp, cells, involved);
        // Lines count in full, less 0.111 for each point of the piece's score not matched by an
        // involved cell. With a score of 4, one line and 3 involved cells, the value is 1 - 0.111
        // = 0.889.
        if (lines > 0) best = std::max(best, lines - 0.111f * (piece.GetScore() - involved));
        for (auto c : cells) temp[c.x][c.y] = false;
        found = true;
      }
    return found ? best : -100;
  }

  std::vector<BlockPieceData> Rank(const std::vector<BlockPieceData>& list) const {
    std::vector<std::pair<float, BlockPieceData>> scored;
    for (const auto& p : list) {
      const float s = Score(p);
      // The threshold lies between -1 and -100, so shapes that fit without completing a line stay
      // in and shapes with no placement drop out.
      if (s >= -2) scored.push_back({s, p});
    }
    // Stable, so that equal scores keep the order of the list. Ties are common, as every shape
    // that completes no line scores -1, and Fast compares the two rankings element by element.
    std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<BlockPieceData> out;
    for (auto& [s, p] : scored) out.push_back(p);
    return out;
  }
};

// A scene with a board of `size` filled to `fill` (no full line, as in play) and a piece
// manager with the default pool.
struct Setup {
  // First member, so it is built before the scene and destroyed after it.
  Bench::SilentLog quiet;
  Engine::Scene scene;
  BlockPuzzle::Grid::GridDisplaySettings settings;
  GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  Reference reference;

  Setup(int size, float fill) {
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = size == 8 ? ",gs01," : ",gs02,";
    settings.width = settings.height = size;
    auto& board = scene.CreateGameObject("Board");
    grid = &board.AddComponent<GridManager>();
    grid->displaySettings = &settings;
    grid->blockTemplate.shieldBreakSound = "";
    grid->Initialize();
    auto& pieces = scene.CreateGameObject("Pieces");
    manager = &pieces.AddComponent<BlockPieceManager>();
    manager->grid = grid;
    manager->pieceDataPool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
    ThreadSafeRandom::SetRunSeed(1);
    manager->Initialize();
    // Seeded after both Initialize calls, so numbers drawn there cannot change the board. The seed
    // depends only on size and fill, 9030 for size 9 at 30 %, so both benchmarks rank on the same
    // cells.
    Engine::Random::InitState(static_cast<std::uint32_t>(size * 1000 + fill * 100));
    std::vector<std::vector<bool>> cells(size, std::vector<bool>(size, false));
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) cells[x][y] = Engine::Random::value() < fill;
    reference = {size, size, size == 9, cells};
    for (int y = 0; y < size; ++y)  // open every full row and column, as play would have cleared it
      if (std::all_of(cells.begin(), cells.end(), [&](auto& col) { return col[y]; })) cells[Engine::Random::Range(0, size)][y] = false;
    // Opening a cell can never fill a line, so this pass leaves the rows opened above as they are.
    for (int x = 0; x < size; ++x)
      if (std::all_of(cells[x].begin(), cells[x].end(), [](bool b) { return b; })) cells[x][Engine::Random::Range(0, size)] = false;
    // The reference took its copy before the lines were opened, so it needs the final cells, the
    // same ones that go into the grid below.
    reference.board = cells;
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y)
        if (cells[x][y]) grid->SetIndexActive(Vector2Int{x, y}, true);
  }
};

void Fast(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)) / 100);
  // Both rankings must agree, or the figure means nothing.
  auto fast = s.manager->GetOptimalPieces();
  auto slow = s.reference.Rank(s.manager->pieceDataPool.SimplifiedList());
  // The sizes are compared first because this form of std::equal takes no end for the second range
  // and could read past a shorter one.
  if (fast.size() != slow.size() || !std::equal(fast.begin(), fast.end(), slow.begin()))
    state.SkipWithError("the fast ranking differs from the reference");
  for (auto _ : state) benchmark::DoNotOptimize(s.manager->GetOptimalPieces());
  // Reports the grid's own figure, since random filling and the opened lines can leave it off the
  // requested fill.
  state.counters["fill"] = s.grid->PercentFilled();
  state.counters["shapes"] = static_cast<double>(s.manager->pieceDataPool.SimplifiedList().size());
}

void ReferenceRanking(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)) / 100);
  const auto& list = s.manager->pieceDataPool.SimplifiedList();
  for (auto _ : state) benchmark::DoNotOptimize(s.reference.Rank(list));
  state.counters["fill"] = s.grid->PercentFilled();
}

// Registers eight runs, each size with each fill. Arguments are integers, so the fill is given in
// percent and divided by 100 where Setup is made.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int size : {9, 8})
    for (int fill : {0, 30, 60, 85}) b->Args({size, fill});
}

}  // namespace

BENCHMARK(Fast)->Apply(Sizes)->ArgNames({"size", "fill%"});
BENCHMARK(ReferenceRanking)->Apply(Sizes)->ArgNames({"size", "fill%"});
