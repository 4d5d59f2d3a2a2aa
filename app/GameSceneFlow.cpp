#include "app/GameSceneFlow.h"

#include <nlohmann/json.hpp>

#include "game/FlowBuilders.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/Levels/LevelManager.h"
#include "game/OfferManager.h"

namespace App {

void BuildFlow(Engine::Scene& scene, GameScene& game, OfferManager& offer) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  game.levels = &FlowBuilders::BuildLevelDisplay(scene, A::LoadAsset("levels/LevelDisplay.json", "LevelDisplay"));
  FlowBuilders::GameOverLinks links;
  links.grid = game.grid;
  links.pieces = game.pieces;
  links.score = game.score;
  links.showBonus = OfferManager::IsOfferMode();
  game.gameOver = &FlowBuilders::BuildGameOverScreen(scene, A::LoadAsset("gameover/GameOver.json", "GameOver"),
                                                     A::LoadAsset("gameover/ContinuePrompt.json", "ContinuePrompt"),
                                                     A::LoadAsset("levels/BonusXP.json", "BonusXP"), links);
  offer.blockPieceManager = game.pieces;
  offer.adPuffer = &FlowBuilders::BuildAdBreakNotice(scene, A::LoadAsset("offer/AdBreakNotice.json", "AdBreakNotice"));
  game.offer = &offer;
}

}  // namespace App
