#pragma once
// The board fixture plus a piece manager with its tray slots, the game-over component, the
// pointer and a camera: what the tray, the spawn strategy and the input routine talk to.
// Drops go through the pointer and the piece manager's own release.
#include <memory>

#include "BoardFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/InputManager.h"
#include "game/ThreadSafeRandom.h"
#include "TrayPointer.h"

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
    // Its designer switch is read when it wakes, as in the scene.
    auto& inputObject = scene.CreateGameObject("Input", nullptr, false);
    inputObject.AddComponent<InputManager>()._isPC = input == PointerKind::Mouse;
    inputObject.SetActive(true);
    pointer.Use(input);
    auto& managerObject = scene.CreateGameObject("Pieces");
    manager = &managerObject.AddComponent<BlockPieceManager>();
    manager->grid = grid;
    manager->pieceHeightOffset = 1.5f;
    if (pool.basePieceList.empty())
      pool = PieceDataPool::Load(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/pools/default.json");
    manager->pieceDataPool = pool;
    BlockPiece::Settings look;
    grid->blockTemplate.blockSprites = look.blockSprites;  // the board's palette is the tray's, as in the scene
    const GridBlockDisplay::Settings cellLook = GridBlockDisplay::Settings::Load();
    for (int i = 0; i < slots; ++i) {
      auto& slot = scene.CreateGameObject("Tray Piece " + std::to_string(i), &managerObject.transform());
      manager->pieces.push_back(&BlockPiece::Build(slot, look, cellLook, {float(i - (slots - 1) / 2.0f) * 3.0f, -7.0f}));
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

  // --- the pointer, one frame per call (see TrayPointer)
  void Press(Engine::Vector2 world, int finger = 0) { pointer.Press(world, finger); }
  void Move(Engine::Vector2 world, int finger = 0) { pointer.Move(world, finger); }
  void Release(int finger = 0) { pointer.Release(finger); }
  void Idle(int frames) { pointer.Idle(frames); }
  Engine::Vector2 SlotPosition(int slot) const { return TrayPointer::SlotPoint(*manager->pieces[slot]); }
  // Picks up `slot`, holds it over `cell` and releases; whether it was over `cell` then.
  bool DragTo(int slot, V cell) { return pointer.DragTo(*manager, slot, cell); }

  // A drop through the pointer: `piece` (with nine shield digits, one per 3x3 place, or none) is
  // offered in `slot` and dragged onto `centre`; the release must place it.
  void Drop(const std::string& piece, V centre, const std::string& shields = "", int slot = 0) {
    BlockPiece& offered = *manager->pieces[slot];
    offered.SetPieces(BlockPieceData(piece), false);
    if (!shields.empty()) offered.SetShieldData(shields);
    offered.SetUsed(false);
    offered.SetUnusable(false);
    const int placed = ScoreManager::CurrentPiecesPlaced();
    ASSERT_TRUE(DragTo(slot, centre)) << piece << " was not held over (" << centre.x << ", " << centre.y << ")";
    ASSERT_EQ(ScoreManager::CurrentPiecesPlaced(), placed + 1)
        << piece << " was not placed at (" << centre.x << ", " << centre.y << ")";
  }

  // Set before BuildTray: how the scene's pointer reads the player.
  PointerKind input = PointerKind::Mouse;
  TrayPointer pointer{[this] { scene.Step(1.0f / 60); }};
  Engine::Camera* camera = nullptr;
  BlockPieceManager* manager = nullptr;
  GameOverManager* gameOver = nullptr;
};

}  // namespace TestSupport
