#pragma once
// The game's scene: camera, board, a tray of slots, the score as text, the game-over screen,
// and the start-up that restores the saved game or begins a new one.
// Designer values: assets/grid/*.json (board), assets/pieces/*.json (tray), assets/pools/*.
#include "engine/scene/Scene.h"

class BlockPieceManager;
class GameOverManager;
class ScoreManager;
class StateSaveManager;
namespace BlockPuzzle::Grid {
class GridManager;
}
namespace Engine {
class Camera;
}

namespace App {

struct GameScene {
  Engine::Camera* camera = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* pieces = nullptr;
  ScoreManager* score = nullptr;
  GameOverManager* gameOver = nullptr;
  StateSaveManager* save = nullptr;
};

// Builds the game into `scene` and starts it (restoring the saved game when there is one).
// The test tag string must be set before (the analytics record's zubTestTag). Generated
// assets and the preferences should be ready.
GameScene BuildGameScene(Engine::Scene& scene);

}  // namespace App
