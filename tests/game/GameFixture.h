#pragma once
// Whole launches of the game over one preferences file in a temporary directory: board, tray,
// score, game over, the pointer and the state save wired as the scene does it. Launch() builds
// a fresh scene (a new process, as far as the game can tell); Kill() drops it without any
// save. DropSlot() plays a drop through the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/ComboDisplay.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/InputManager.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "game/ScorePeriods.h"
#include "game/StateSaveManager.h"
#include "game/StreakDisplay.h"
#include "game/ThreadSafeRandom.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "support/TempDir.h"
#include "TrayPointer.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace TestSupport {

class GameTest : public ::testing::Test {
 protected:
  using Preferences = Engine::Preferences;
  using V = Engine::Vector2Int;

  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level level, const std::string& line) {
      if (level != Engine::Log::Level::Info) warnings.push_back(line);
      else infos.push_back(line);
    });
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    SetNow(LocalDateTime::Make(2024, 5, 8, 12, 0));
  }
  void TearDown() override {
    Kill();
    Preferences::Close();
    ScorePeriods::SetClock({});
    ThreadSafeRandom::SetRunSeed(std::nullopt);
    Engine::Input::Reset();
    Engine::Log::SetSink({});
  }

  void SetNow(LocalDateTime now) {
    this->now = now;
    ScorePeriods::SetClock([this] { return this->now; });
  }

  // One launch: the scene as the game builds it, under the test tag string `tag`.
  void Launch(const std::string& tag = ",gs02,", int designerSize = 9, int slots = 3, unsigned seed = 5) {
    Assemble(tag, designerSize, slots, seed);
    // Wired before it wakes, as the scene does it: it loads when activated.
    auto& saveObject = scene->CreateGameObject("State Save", nullptr, false);
    save = &saveObject.AddComponent<StateSaveManager>();
    Wire(*save);
    saveObject.SetActive(true);
    scene->Step(1.0f / 60);
  }
  // A launch whose state save has woken and been wired but not loaded yet (the program's
  // scene calls LoadState once it is assembled); no frame has run.
  void LaunchWithoutLoading(const std::string& tag = ",gs02,") {
    Assemble(tag, 9, 3, 5);
    save = &scene->CreateGameObject("State Save").AddComponent<StateSaveManager>();
    Wire(*save);
  }
  // Everything but the state save, in the scene's order, with a camera and the pointer.
  void Assemble(const std::string& tag, int designerSize, int slots, unsigned seed) {
    Kill();
    Engine::Time::Reset();
    Engine::Input::Reset();
    Engine::Random::InitState(seed);
    ThreadSafeRandom::SetRunSeed(seed);
    scene = std::make_unique<Engine::Scene>();
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag;
    settings = std::make_unique<BlockPuzzle::Grid::GridDisplaySettings>();
    settings->width = settings->height = designerSize;
    auto& cam = scene->CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, -1.5f, -10});
    cam.AddComponent<Engine::Camera>().orthographicSize = 8;
    auto& game = scene->CreateGameObject("Game");
    game.AddComponent<InputManager>();
    game.AddComponent<ZUBUniques>();
    auto& offer = game.AddComponent<OfferManager>();
    score = &game.AddComponent<ScoreManager>();
    score->offerManager = &offer;
    score->sendEvent = [this](const std::string& name) { events.push_back(name); };
    auto& combo = game.AddComponent<ComboDisplay>();
    auto& streak = game.AddComponent<StreakDisplay>();
    auto& board = scene->CreateGameObject("Board");
    grid = &board.AddComponent<BlockPuzzle::Grid::GridManager>();
    grid->displaySettings = settings.get();
    grid->blockTemplate.shieldBreakSound = "";
    grid->comboDisplay = &combo;
    grid->streakDisplay = &streak;
    auto& managerObject = scene->CreateGameObject("Pieces");
    manager = &managerObject.AddComponent<BlockPieceManager>();
    manager->grid = grid;
    manager->pieceDataPool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
    BlockPiece::Settings look;
    for (int i = 0; i < slots; ++i) {
      auto& slot = scene->CreateGameObject("Tray Piece " + std::to_string(i), &managerObject.transform());
      manager->pieces.push_back(&BlockPiece::Build(slot, look, {float(i - 1) * 3.0f, -7.0f}));
    }
    auto& over = scene->CreateGameObject("Game Over");
    gameOver = &over.AddComponent<GameOverManager>();
    gameOver->grid = grid;
    gameOver->pieceManager = manager;
    gameOver->score = score;
  }
  void Wire(StateSaveManager& stateSave) {
    stateSave.gridManager = grid;
    stateSave.blockPieceManager = manager;
    stateSave.scoreManager = score;
  }
  // Ends the launch without any save (a killed process).
  void Kill() {
    scene.reset();
    GridCalculations::SetDisplaySettings(nullptr);
    score = nullptr;
    grid = nullptr;
    manager = nullptr;
    gameOver = nullptr;
    save = nullptr;
  }
  // Ends the launch as the platform does when the player leaves.
  void Quit() {
    scene->SendApplicationFocus(false);
    scene->SendApplicationQuit();
    Kill();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60);
  }

  // The player drops `slot` through the pointer at the first cell (column by column) where
  // it fits; false when it fits nowhere or the release did not place it.
  bool DropSlot(int slot) {
    BlockPiece& piece = *manager->pieces[slot];
    if (piece.IsUsed()) return false;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) {
        if (!grid->IsPlacementAvailable(piece.GetOccupiedIndices({x, y}))) continue;
        const int placed = ScoreManager::CurrentPiecesPlaced();
        return pointer.DragTo(*manager, slot, {x, y}) && ScoreManager::CurrentPiecesPlaced() == placed + 1;
      }
    return false;
  }

  // The stored form of everything a resumed game must bring back.
  std::string StoredGame() const {
    std::string s;
    for (const char* key : {"GridA", "GridB", "GridShieldsA", "Piece0", "Piece0Shields", "Piece1", "Piece1Shields",
                            "Piece2", "Piece2Shields"})
      s += std::string(key) + "=" + Preferences::GetString(key) + ";";
    for (const char* key : {"CurrentScore", "CurrentMatches", "CurrentPiecesPlaced", "BestScore", "GamesPlayed"})
      s += std::string(key) + "=" + std::to_string(Preferences::GetInt(key)) + ";";
    return s;
  }
  // The board as '1'/'0' per cell, column by column.
  std::string BoardCells() const {
    std::string s;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) s += grid->GetGridBlockAt(x, y)->IsActive() ? '1' : '0';
    return s;
  }
  std::string TrayStrings() const {
    std::string s;
    for (BlockPiece* p : manager->pieces) s += (p->IsUsed() ? std::string("!") : p->GetPieceString()) + "|";
    return s;
  }
  int WarningsMentioning(const std::string& text) const {
    int n = 0;
    for (const std::string& line : warnings) n += line.find(text) != std::string::npos;
    return n;
  }

  TrayPointer pointer{[this] { Frames(1); }};
  TempDir dir;
  std::vector<std::string> warnings, infos, events;
  LocalDateTime now;
  std::unique_ptr<Engine::Scene> scene;
  std::unique_ptr<BlockPuzzle::Grid::GridDisplaySettings> settings;
  ScoreManager* score = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  GameOverManager* gameOver = nullptr;
  StateSaveManager* save = nullptr;
};

}  // namespace TestSupport
