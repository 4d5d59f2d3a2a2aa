#pragma once
// The game screen's presentation objects, built from assets/display/*.json: the score in the
// score font with its pulse, the best-score banner, and the combo and streak pop-ups wired to
// the board.
#include "app/GameScene.h"
#include "engine/scene/Scene.h"

namespace App {

// Needs game.score and game.grid.
void BuildDisplays(Engine::Scene& scene, GameScene& game);

}  // namespace App
