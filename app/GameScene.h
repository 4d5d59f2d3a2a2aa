#pragma once
// The game's scene: camera, board, a tray of slots, the score, the level row, the game-over
// screen with its continue prompt and bonus slider, the ad-break notice, and the start-up that
// restores the saved game or begins a new one.
// Designer values: assets/grid/*.json (board), assets/pieces/*.json (tray), assets/pools/*,
// assets/gameover, assets/levels and assets/offer (the game loop's screens).
#include <optional>
#include <string>

#include "app/SdkScene.h"
#include "engine/scene/Scene.h"

class BlockPieceManager;
class GameOverManager;
class LevelManager;
class OfferManager;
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
  LevelManager* levels = nullptr;
  OfferManager* offer = nullptr;
  StateSaveManager* save = nullptr;
  SdkScene sdk;
};

// Starts the SDK in `scene` (its lifecycle with the game's profile: the save store, the
// analytics record, the test tags), then builds the game into it and starts it (restoring the
// saved game when there is one). `testTags`, when given, replaces the test tag string for this
// run only. Generated assets and the preferences should be ready.
GameScene BuildGameScene(Engine::Scene& scene, const std::optional<std::string>& testTags = std::nullopt);

}  // namespace App
