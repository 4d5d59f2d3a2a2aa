#pragma once
// Launches of the game with the shipped designer values (pools, slot look with its shield
// curve, offsets) over one preferences file in a temporary directory, played through the
// pointer: press, move and release are fed as the backends feed them, one frame each.
// Launch() builds a fresh scene (a new process, as far as the game can tell); Kill() drops it
// without any save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/ComboDisplay.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/InputManager.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "game/ScorePeriods.h"
#include "game/StateSaveManager.h"
#include "game/StreakDisplay.h"
#include "game/ThreadSafeRandom.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace TestSupport {

class LaunchedGameTest : public ::testing::Test {
 protected:
  using Preferences = Engine::Preferences;
  using V = Engine::Vector2Int;

  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level level, const std::string& line) {
      (level == Engine::Log::Level::Info ? infos : warnings).push_back(line);
    });
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    ScorePeriods::SetClock([] { return LocalDateTime::Make(2024, 5, 8, 12, 0); });
  }
  void TearDown() override {
    Kill();
    Preferences::Close();
    ScorePeriods::SetClock({});
    ThreadSafeRandom::SetRunSeed(std::nullopt);
    Engine::Input::Reset();
    Engine::Log::SetSink({});
  }

  // One launch under the test tag string `tag`, assembled as the program assembles its scene.
  void Launch(const std::string& tag = ",gs02,", unsigned seed = 5) {
    namespace A = BlockPuzzle::Grid::JsonAsset;
    Kill();
    Engine::Time::Reset();
    Engine::Input::Reset();
    Engine::Random::InitState(seed);
    ThreadSafeRandom::SetRunSeed(seed);
    scene = std::make_unique<Engine::Scene>();
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag;
    auto& cam = scene->CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, -1.1f, -10});
    camera = &cam.AddComponent<Engine::Camera>();
    camera->orthographicSize = 9.4f;
    auto& game = scene->CreateGameObject("Game");
    game.AddComponent<InputManager>();
    game.AddComponent<ZUBUniques>();
    auto& offer = game.AddComponent<OfferManager>();
    score = &game.AddComponent<ScoreManager>();
    score->offerManager = &offer;
    auto& combo = game.AddComponent<ComboDisplay>();
    auto& streak = game.AddComponent<StreakDisplay>();
    grid = &scene->CreateGameObject("Board").AddComponent<BlockPuzzle::Grid::GridManager>();
    grid->blockTemplate.shieldBreakSound = "";
    grid->comboDisplay = &combo;
    grid->streakDisplay = &streak;
    auto& tray = scene->CreateGameObject("Pieces");
    manager = &tray.AddComponent<BlockPieceManager>();
    manager->ApplyDesignerValues(A::LoadAsset("pieces/BlockPieceManager.json", "BlockPieceManager"));
    manager->grid = grid;
    const BlockPiece::Settings look = BlockPiece::Settings::Load();
    for (int i = 0; i < 3; ++i) {
      auto& slot = scene->CreateGameObject("Tray Piece " + std::to_string(i), &tray.transform());
      manager->pieces.push_back(&BlockPiece::Build(slot, look, {float(i - 1) * 3.3f, -7.6f}));
    }
    auto& over = scene->CreateGameObject("Game Over");
    gameOver = &over.AddComponent<GameOverManager>();
    gameOver->grid = grid;
    gameOver->pieceManager = manager;
    gameOver->score = score;
    // Wired before it wakes: it loads when activated.
    auto& saveObject = scene->CreateGameObject("State Save", nullptr, false);
    save = &saveObject.AddComponent<StateSaveManager>();
    save->gridManager = grid;
    save->blockPieceManager = manager;
    save->scoreManager = score;
    saveObject.SetActive(true);
    Idle(1);
  }
  // Ends the launch without any save (a killed process).
  void Kill() {
    scene.reset();
    GridCalculations::SetDisplaySettings(nullptr);
    camera = nullptr;
    score = nullptr;
    grid = nullptr;
    manager = nullptr;
    gameOver = nullptr;
    save = nullptr;
  }

  // --- the pointer, one frame per call
  Engine::Vector2 Screen(Engine::Vector2 world) const { return camera->WorldToScreenPoint(Engine::Vector3(world)); }
  void Press(Engine::Vector2 world) {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(true, Screen(world));
    scene->Step(1.0f / 60);
  }
  void Move(Engine::Vector2 world) {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseMove(Screen(world));
    scene->Step(1.0f / 60);
  }
  void Release() {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(false, Engine::Vector2(Engine::Input::mousePosition()));
    scene->Step(1.0f / 60);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) {
      Engine::Input::BeginFrame();
      scene->Step(1.0f / 60);
    }
  }
  Engine::Vector2 SlotPosition(int slot) const { return manager->pieces[slot]->transform().position(); }

  // Picks up `slot` and moves it until its centre is over `cell` (the lift motion finished);
  // returns whether it got there. The piece stays held.
  bool PickAndHoldOver(int slot, V cell) {
    Engine::Vector2 pointer = SlotPosition(slot);
    Press(pointer);
    if (manager->Selection() != manager->pieces[slot]) return false;
    Idle(30);
    for (int i = 0; i < 6 && manager->CurrentSelectedIndex() != cell; ++i) {
      const Engine::Vector2 target = GridCalculations::PositionAt(cell) - grid->displaySettings->center;
      pointer = pointer + (target - (manager->Selection()->GetCenter() + manager->pieceCenterOffset));
      Move(pointer);
    }
    return manager->CurrentSelectedIndex() == cell;
  }
  // The first centre cell (columns outer, rows inner) at which the slot's piece fits.
  std::optional<V> FirstFit(int slot) {
    BlockPiece& piece = *manager->pieces[slot];
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (grid->IsPlacementAvailable(piece.GetOccupiedIndices({x, y}))) return V{x, y};
    return std::nullopt;
  }
  // Drops the slot's piece at its first fit through the pointer; false when it fits nowhere.
  bool DropFirstFit(int slot) {
    if (manager->pieces[slot]->IsUsed()) return false;
    const std::optional<V> cell = FirstFit(slot);
    if (!cell || !PickAndHoldOver(slot, *cell)) return false;
    Release();
    return manager->pieces[slot]->IsUsed();
  }

  // --- what the game shows
  std::string BoardCells() const {
    std::string s;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) s += grid->GetGridBlockAt(x, y)->IsActive() ? '1' : '0';
    return s;
  }
  // Shield digits of the blocks ('0' on empty cells, whose count no rule reads).
  std::string BoardShields() const {
    std::string s;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) {
        const auto* cell = grid->GetGridBlockAt(x, y);
        s += cell->IsActive() ? BlockPieceData::ShieldDigit(cell->Shields()) : '0';
      }
    return s;
  }
  std::string Tray() const {
    std::string s;
    for (BlockPiece* p : manager->pieces)
      s += (p->IsUsed() ? std::string("!") : p->GetPieceString() + ":" + p->GetShieldString()) + "|";
    return s;
  }
  int TrayShields() const {
    int n = 0;
    for (BlockPiece* p : manager->pieces)
      for (BlockPiece::GridBlock* cell : p->heldBlocks) n += cell->Shields();
    return n;
  }
  int WarningsMentioning(const std::string& text) const {
    int n = 0;
    for (const std::string& line : warnings) n += line.find(text) != std::string::npos;
    return n;
  }

  TempDir dir;
  std::vector<std::string> warnings, infos;
  std::unique_ptr<Engine::Scene> scene;
  Engine::Camera* camera = nullptr;
  ScoreManager* score = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  GameOverManager* gameOver = nullptr;
  StateSaveManager* save = nullptr;
};

}  // namespace TestSupport
