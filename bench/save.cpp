// Cost of saving the game state (board, tray and score keys in one batch, on a real file) and
// of the start-up load of a saved game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/AppInfo.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/ComboDisplay.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/StreakDisplay.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using Engine::Preferences;

class Store {
 public:
  Store() {
    std::string pattern = (std::filesystem::temp_directory_path() / "save-bench-XXXXXX").string();
    _dir = mkdtemp(pattern.data()) ? pattern : std::string(".");
    Engine::Log::SetSink([](Engine::Log::Level, const std::string&) {});
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Preferences::Open(_dir);
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
  }
  ~Store() {
    Preferences::Close();
    Engine::Log::SetSink({});
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }

 private:
  std::string _dir;
};

// The game's components on a 9x9 board with a tray of three, wired as the scene does it; the
// state save loads (restores) when the last object is activated.
struct Game {
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
  BlockPuzzle::Grid::GridDisplaySettings settings;
  ScoreManager* score = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  StateSaveManager* save = nullptr;

  explicit Game(const PieceDataPool& pool, const BlockPiece::Settings& look) {
    Engine::Time::Reset();
    Engine::Random::InitState(3);
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = ",gs02,";
    settings.width = settings.height = 9;
    auto& game = scene->CreateGameObject("Game");
    game.AddComponent<ZUBUniques>();
    score = &game.AddComponent<ScoreManager>();
    score->offerManager = &game.AddComponent<OfferManager>();
    auto& combo = game.AddComponent<ComboDisplay>();
    auto& streak = game.AddComponent<StreakDisplay>();
    grid = &scene->CreateGameObject("Board").AddComponent<BlockPuzzle::Grid::GridManager>();
    grid->displaySettings = &settings;
    grid->comboDisplay = &combo;
    grid->streakDisplay = &streak;
    auto& tray = scene->CreateGameObject("Pieces");
    manager = &tray.AddComponent<BlockPieceManager>();
    manager->grid = grid;
    manager->pieceDataPool = pool;
    for (int i = 0; i < 3; ++i)
      manager->pieces.push_back(
          &BlockPiece::Build(scene->CreateGameObject("Slot", &tray.transform()), look, {float(i - 1) * 3, -7}));
    auto& over = scene->CreateGameObject("Game Over").AddComponent<GameOverManager>();
    over.grid = grid;
    over.pieceManager = manager;
    over.score = score;
    auto& saveObject = scene->CreateGameObject("State Save", nullptr, false);
    save = &saveObject.AddComponent<StateSaveManager>();
    save->gridManager = grid;
    save->blockPieceManager = manager;
    save->scoreManager = score;
    saveObject.SetActive(true);
  }
  ~Game() {
    scene.reset();
    GridCalculations::SetDisplaySettings(nullptr);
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

const PieceDataPool& Pool() {
  static const PieceDataPool pool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
  return pool;
}

void BM_SaveState(benchmark::State& state) {
  Store store;
  const BlockPiece::Settings look;
  Game game(Pool(), look);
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
  const BlockPiece::Settings look;
  {
    Game first(Pool(), look);
    first.MidGame();
    first.save->SaveState();
  }
  Game game(Pool(), look);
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
  const BlockPiece::Settings look;
  {
    Game first(Pool(), look);
    first.MidGame();
    first.save->SaveState();
  }
  for (auto _ : state) {
    Game game(Pool(), look);
    if (!game.save->Restored()) state.SkipWithError("the saved game was not restored");
    benchmark::DoNotOptimize(game.grid);
  }
}
BENCHMARK(BM_ResumeLaunch)->Unit(benchmark::kMillisecond);

}  // namespace
