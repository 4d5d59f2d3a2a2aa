// Cost of saving the game state (board, tray and score keys in one batch, on a real file) and
// of the start-up load of a saved game.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameScene.h"
#include "BenchSupport.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using Engine::Preferences;

class Store {
 public:
  Store() {
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    Preferences::Open(_folder.path());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
  }
  ~Store() { Preferences::Close(); }

 private:
  Bench::SilentLog _quiet;
  Bench::TempFolder _folder;
};

// The program's own game scene on a 9x9 board; building it restores a saved game.
struct Game {
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
  App::GameScene parts;
  ScoreManager* score = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  StateSaveManager* save = nullptr;

  Game() {
    Engine::Time::Reset();
    Engine::Random::InitState(3);
    parts = App::BuildGameScene(*scene, std::string(",gs02,"));
    score = parts.score;
    grid = parts.grid;
    manager = parts.pieces;
    save = parts.save;
  }
  ~Game() {
    scene.reset();
    GridCalculations::SetDisplaySettings(nullptr);
    ZUB::Helpers::ZUBAnalytics::ResetProcessState();
  }

  // A mid-game board: a third of the cells, some shielded, and points.
  void MidGame() {
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if ((x * 7 + y * 3) % 3 == 0 && !(x == 4 && y == 4)) {
          grid->SetIndexActive({x, y}, true);
          grid->SetIndexShields({x, y}, (x + y) % 3);
        }
    score->AddScore(431);
    score->AddMatches(12);
    for (int i = 0; i < 40; ++i) score->PlacePiece();
  }
};

void BM_SaveState(benchmark::State& state) {
  Store store;
  Game game;
  game.MidGame();
  int points = 0;
  for (auto _ : state) {
    game.score->AddScore(++points % 7);  // every save writes a changed score
    game.save->SaveState();
  }
  state.counters["keys"] = 20;
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

// Only the reads of the start-up: scores, board and tray from the stored keys.
void BM_LoadStoredState(benchmark::State& state) {
  Store store;
  {
    Game first;
    first.MidGame();
    first.save->SaveState();
  }
  Game game;
  for (auto _ : state) {
    game.score->LoadAll();
    game.grid->LoadGridState();
    game.manager->LoadCurrentPieces();
  }
}
BENCHMARK(BM_LoadStoredState)->Unit(benchmark::kMicrosecond);

// A whole resuming launch: the scene built, the board and tray made, the saved game restored.
void BM_ResumeLaunch(benchmark::State& state) {
  Store store;
  {
    Game first;
    first.MidGame();
    first.save->SaveState();
  }
  for (auto _ : state) {
    Game game;
    if (!game.save->Restored()) state.SkipWithError("the saved game was not restored");
    benchmark::DoNotOptimize(game.grid);
  }
}
BENCHMARK(BM_ResumeLaunch)->Unit(benchmark::kMillisecond);

}  // namespace
