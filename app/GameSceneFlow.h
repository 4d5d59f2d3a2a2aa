#pragma once
// The game loop's screens in the game scene, from assets/gameover, assets/levels and
// assets/offer: the game-over screen with its continue prompt and bonus slider, the level row
// with its level-up pop-up, and the ad-break notice wired to the offer manager.
#include "app/GameScene.h"
#include "engine/scene/Scene.h"

class OfferManager;

namespace App {

// Needs game.grid, game.pieces and game.score; the game-over screen must be created after the
// tray, so that the tap that starts a new game is not also a pick-up.
void BuildFlow(Engine::Scene& scene, GameScene& game, OfferManager& offer);

}  // namespace App
