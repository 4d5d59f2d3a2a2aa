#pragma once
// Whole launches of the game over one preferences file in a temporary directory: board, tray,
// score, game over, the pointer and the state save wired as the scene does it, with plain test
// values or with the designer values the game ships. Launch() builds a fresh scene (a new
// process, as far as the game can tell); Kill() drops it without any save. DropSlot() plays a
// drop through the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "game/Grid/GridDisplaySettings.h"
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
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "ProfileFixture.h"
#include "TrayPointer.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/ServiceDoubles.h"

namespace TestSupport {

class GameTest : public ::testing::Test {
 protected:
  using Preferences = Engine::Preferences;
  using V = Engine::Vector2Int;

  void SetUp() override {
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    doubles.Install();
    SetNow(LocalDateTime::Make(2024, 5, 8, 12, 0));
  }
  void TearDown() override {
    Kill();
    doubles.Uninstall();
    Preferences::Close();
    ScorePeriods::SetClock({});
    ThreadSafeRandom::SetRunSeed(std::nullopt);
    Engine::Input::Reset();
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
    namespace A = BlockPuzzle::Grid::JsonAsset;
    Kill();
    Engine::Time::Reset();
    Engine::Input::Reset();
    Engine::Random::InitState(seed);
    ThreadSafeRandom::SetRunSeed(seed);
    scene = std::make_unique<Engine::Scene>();
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag;
    using BlockPuzzle::Grid::GridDisplaySettings;
    settings = std::make_unique<GridDisplaySettings>(shippedDesignerValues ? GridDisplaySettings::Load()
                                                                           : GridDisplaySettings{});
    settings->width = settings->height = designerSize;
    auto& cam = scene->CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, shippedDesignerValues ? -1.1f : -1.5f, -10});
    cam.AddComponent<Engine::Camera>().orthographicSize = shippedDesignerValues ? 9.4f : 8;
    auto& game = scene->CreateGameObject("Game");
    game.AddComponent<InputManager>();
    // Registered as the lifecycle does it; the profile unregisters with its scene.
    profile = &game.AddComponent<ZUBUniques>();
    ZUB::Helpers::ZUBUniquesBridge::Init(profile);
    auto& offer = game.AddComponent<OfferManager>();
    score = &game.AddComponent<ScoreManager>();
    score->offerManager = &offer;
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
    if (shippedDesignerValues)
      manager->ApplyDesignerValues(A::LoadAsset("pieces/BlockPieceManager.json", "BlockPieceManager"));
    else
      manager->pieceDataPool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
    // The shipped slot look carries the shield curve; the tray sits lower and wider with it.
    const BlockPiece::Settings look = shippedDesignerValues ? BlockPiece::Settings::Load() : BlockPiece::Settings{};
    // As the scene: the tray's colours are the board's palette; the tray's cells in the shipped look.
    grid->blockTemplate.blockSprites = look.blockSprites;
    const GridBlockDisplay::Settings cellLook = GridBlockDisplay::Settings::Load();
    const float spacing = shippedDesignerValues ? 3.3f : 3.0f, trayY = shippedDesignerValues ? -7.6f : -7.0f;
    for (int i = 0; i < slots; ++i) {
      auto& slot = scene->CreateGameObject("Tray Piece " + std::to_string(i), &managerObject.transform());
      manager->pieces.push_back(&BlockPiece::Build(slot, look, cellLook, {float(i - 1) * spacing, trayY}));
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
    profile = nullptr;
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

  Engine::Vector2 SlotPosition(int slot) const { return TrayPointer::SlotPoint(*manager->pieces[slot]); }
  // The first centre cell (columns outer, rows inner) at which the slot's piece fits.
  std::optional<V> FirstFit(int slot) const {
    BlockPiece& piece = *manager->pieces[slot];
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (grid->IsPlacementAvailable(piece.GetOccupiedIndices({x, y}))) return V{x, y};
    return std::nullopt;
  }
  // The player drops `slot` through the pointer at its first fit; false when it fits nowhere
  // or the release did not place it.
  bool DropSlot(int slot) {
    if (manager->pieces[slot]->IsUsed()) return false;
    const std::optional<V> cell = FirstFit(slot);
    if (!cell) return false;
    const int placed = ScoreManager::CurrentPiecesPlaced();
    return pointer.DragTo(*manager, slot, *cell) && ScoreManager::CurrentPiecesPlaced() == placed + 1;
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
  std::string TrayStrings() const {
    std::string s;
    for (BlockPiece* p : manager->pieces) s += (p->IsUsed() ? std::string("!") : p->GetPieceString()) + "|";
    return s;
  }
  // The tray with each piece's shield string.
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
  int WarningsMentioning(const std::string& text) const { return log.ProblemsMentioning(text); }

  // First, so that it outlives everything that may log while the fixture ends.
  LogLines log;
  // Set before Launch: the camera, the board's display settings, the piece manager's asset
  // (pools, offsets), the slot look and the tray's place as the game ships them, instead of the
  // plain test values.
  bool shippedDesignerValues = false;
  TrayPointer pointer{[this] { Frames(1); }};
  TempDir dir;
  // The analytics events sent so far, in order.
  std::vector<std::string> Events() const { return EventNames(doubles); }

  TestDoubles::ServiceDoubles doubles;
  LocalDateTime now;
  std::unique_ptr<Engine::Scene> scene;
  std::unique_ptr<BlockPuzzle::Grid::GridDisplaySettings> settings;
  ScoreManager* score = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* manager = nullptr;
  GameOverManager* gameOver = nullptr;
  StateSaveManager* save = nullptr;
  ZUBUniques* profile = nullptr;
};

// The launches with the designer values the game ships.
class ShippedGameTest : public GameTest {
 protected:
  ShippedGameTest() { shippedDesignerValues = true; }
};

}  // namespace TestSupport
