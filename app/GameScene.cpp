#include "app/GameScene.h"

#include <nlohmann/json.hpp>

#include "app/DialogScene.h"
#include "app/GameSceneDisplays.h"
#include "app/GameSceneFlow.h"
#include "app/GameSceneLayout.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/InputManager.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/TutorialMessage.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace App {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using Engine::GameObject;

}  // namespace

GameScene BuildGameScene(Engine::Scene& scene, const std::optional<std::string>& testTags) {
  GameScene game;
  if (testTags) ZUB::Helpers::ZUBAnalytics::UseTestTagForRun(*testTags);
  // The SDK's start-up looks for the popup manager, and may show the terms notice at once.
  BuildDialogLayer(scene);
  game.sdk = BuildSdk<ZUBUniques>(scene);
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.transform().SetLocalPosition({0, -1.1f, -10});
  game.camera = &cameraObject.AddComponent<Engine::Camera>();
  game.camera->orthographicSize = 9.4f;
  game.camera->backgroundColor = Engine::Color::FromHex("#0F1526");

  // First, so that every sound of the start-up (a restored board's) has its players.
  scene.CreateGameObject("Sound Manager").AddComponent<SoundManager>(SoundGroup::Load("button"));
  GameObject& services = scene.CreateGameObject("Game");
  services.AddComponent<InputManager>()._isPC = true;
  auto& offer = services.AddComponent<OfferManager>();
  game.score = &services.AddComponent<ScoreManager>();
  game.score->offerManager = &offer;
  game.score->ApplyDesignerValues(A::LoadAsset("score/ScoreManager.json", "ScoreManager"));
  game.save = &services.AddComponent<StateSaveManager>();
  auto& tutorial = services.AddComponent<TutorialMessage>();

  GameObject& board = scene.CreateGameObject("Board");
  GameObject& background = scene.CreateGameObject("Board BG", &board.transform());
  auto& bg = background.AddComponent<Engine::SpriteRenderer>(nullptr, 0);
  game.grid = &board.AddComponent<BlockPuzzle::Grid::GridManager>();
  game.grid->ApplyDesignerValues(A::LoadAsset("grid/GridManager.json", "GridManager"));
  // One cell look for the board and the tray, and one palette: the tray's colours, which a
  // saved board's and tray's colours name.
  const BlockPiece::Settings slotLook = BlockPiece::Settings::Load();
  game.grid->blockTemplate = GridBlockDisplay::Settings::Load();
  game.grid->blockTemplate.blockSprites = slotLook.blockSprites;
  game.grid->gridBG = &bg;

  const nlohmann::json trayValues = A::LoadAsset("pieces/BlockPieceManager.json", "BlockPieceManager");
  GameObject& trayObject = scene.CreateGameObject("Block Piece Manager");
  game.pieces = &trayObject.AddComponent<BlockPieceManager>();
  game.pieces->ApplyDesignerValues(trayValues);
  game.pieces->grid = game.grid;
  game.pieces->tutorial = &tutorial;
  Engine::Vector2 trayCenter(0, -7.6f);
  float spacing = 3.3f;
  int slots = 3;
  A::Read(trayValues, "trayCenter", trayCenter, "BlockPieceManager");
  A::Read(trayValues, "slotSpacing", spacing, "BlockPieceManager");
  A::Read(trayValues, "slotCount", slots, "BlockPieceManager");
  for (int i = 0; i < slots; ++i) {
    GameObject& slot = scene.CreateGameObject("Block Piece " + std::to_string(i), &trayObject.transform());
    const Engine::Vector2 home = trayCenter + Engine::Vector2((float(i) - float(slots - 1) / 2) * spacing, 0);
    game.pieces->pieces.push_back(&BlockPiece::Build(slot, slotLook, game.grid->blockTemplate, home));
  }

  // Created after the tray so that the tap that starts a new game is not also a pick-up.
  BuildFlow(scene, game, offer);
  BuildDisplays(scene, game);

  game.save->gridManager = game.grid;
  game.save->blockPieceManager = game.pieces;
  game.save->scoreManager = game.score;
  game.save->LoadState();
  BuildLayout(scene, game);
  return game;
}

}  // namespace App
