#pragma once
// The board fixture plus a piece manager with its tray slots, the game-over component, the
// pointer and a camera: what the tray, the spawn strategy and the input routine talk to.
#include <memory>

#include "BoardFixture.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/Random.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/InputManager.h"
#include "game/ThreadSafeRandom.h"

namespace TestSupport {

class TrayTest : public BoardTest {
 protected:
  TrayTest() {
    Engine::Random::InitState(5);
    ThreadSafeRandom::SetRunSeed(5);
    Engine::Input::Reset();
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
  }
  ~TrayTest() override {
    ThreadSafeRandom::SetRunSeed(std::nullopt);
    Engine::Input::Reset();
  }

  static PieceData Row(std::array<PieceData::Vector3Int, 3> rows, int count = 1) {
    PieceData d;
    d.TotalCount = count;
    d.Rows = rows;
    return d;
  }
  static PieceData Single() { return Row({{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}}); }
  static PieceData Pair() { return Row({{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}}); }
  static PieceData Square3() { return Row({{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}); }

  // A board, then the tray: `slots` slots with home positions below the board, the pool
  // `pool` (the shipped default when empty), the manager initialised under the same tags.
  void BuildTray(const std::string& tag, int boardSize = 9, int slots = 3, PieceDataPool pool = {}) {
    Build(tag, boardSize);
    auto& cam = scene.CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, -1.5f, -10});
    camera = &cam.AddComponent<Engine::Camera>();
    camera->orthographicSize = 8;
    auto& input = scene.CreateGameObject("Input");
    input.AddComponent<InputManager>();
    auto& managerObject = scene.CreateGameObject("Pieces");
    manager = &managerObject.AddComponent<BlockPieceManager>();
    manager->grid = grid;
    manager->pieceHeightOffset = 1.5f;
    if (pool.basePieceList.empty())
      pool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
    manager->pieceDataPool = pool;
    BlockPiece::Settings look;
    for (int i = 0; i < slots; ++i) {
      auto& slot = scene.CreateGameObject("Tray Piece " + std::to_string(i), &managerObject.transform());
      manager->pieces.push_back(&BlockPiece::Build(slot, look, {float(i - (slots - 1) / 2.0f) * 3.0f, -7.0f}));
    }
    auto& over = scene.CreateGameObject("Game Over");
    gameOver = &over.AddComponent<GameOverManager>();
    gameOver->grid = grid;
    gameOver->pieceManager = manager;
    gameOver->score = score;
    manager->Initialize();
    scene.Step(1.0f / 60);
  }

  // Every slot gets this piece, not used.
  void SetTray(const std::vector<std::string>& shapes) {
    for (size_t i = 0; i < manager->pieces.size(); ++i) {
      manager->pieces[i]->SetPieces(BlockPieceData(shapes[i % shapes.size()]), false);
      manager->pieces[i]->SetUsed(false);
      manager->pieces[i]->SetUnusable(false);
    }
  }
  void FillAllBut(const std::vector<V>& holes) {
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (std::find(holes.begin(), holes.end(), V{x, y}) == holes.end()) grid->SetIndexActive(V{x, y}, true);
  }

  // --- the pointer, fed as the backends do, one frame per call
  Engine::Vector2 Screen(Engine::Vector2 world) const { return camera->WorldToScreenPoint(Engine::Vector3(world)); }
  void Press(Engine::Vector2 world) {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(true, Screen(world));
    scene.Step(1.0f / 60);
  }
  void Move(Engine::Vector2 world) {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseMove(Screen(world));
    scene.Step(1.0f / 60);
  }
  void Release() {
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(false, Engine::Vector2(Engine::Input::mousePosition()));
    scene.Step(1.0f / 60);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) {
      Engine::Input::BeginFrame();
      scene.Step(1.0f / 60);
    }
  }
  Engine::Vector2 SlotPosition(int slot) const { return manager->pieces[slot]->transform().position(); }

  // Picks up `slot`, moves until its centre cell is `cell` (the lift motion finished) and
  // releases. Returns whether the held piece got there.
  bool DragTo(int slot, V cell) {
    Engine::Vector2 pointer = SlotPosition(slot);
    Press(pointer);
    if (manager->Selection() != manager->pieces[slot]) return false;
    Idle(30);
    for (int i = 0; i < 6 && manager->CurrentSelectedIndex() != cell; ++i) {
      Engine::Vector2 target = GridCalculations::PositionAt(cell) - grid->displaySettings->center;
      Engine::Vector2 now = manager->Selection()->GetCenter() + manager->pieceCenterOffset;
      pointer = pointer + (target - now);
      Move(pointer);
    }
    const bool there = manager->CurrentSelectedIndex() == cell;
    Release();
    return there;
  }

  Engine::Camera* camera = nullptr;
  BlockPieceManager* manager = nullptr;
  GameOverManager* gameOver = nullptr;
};

}  // namespace TestSupport
