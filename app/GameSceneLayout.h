#pragma once
// The game screen's fit to every screen shape, from assets/layout/GameLayout.json:
// - the camera follows designer curves over the screen's ratio (width / height), one set per
//   board size ("board9x9", "board8x8": "camera"): it shows the whole game, with the board as wide as
//   the screen allows, on 9:21 phones through tablets, and the portrait game centred at full
//   height in a landscape window (scripts/layout-curves.py makes the curves);
// - "topBar": objects kept under the safe area's top; "bottomBar": objects kept at the safe
//   area's bottom, above the banner. `anchorY` is the screen edge's world y at which each
//   object sits where its own designer file puts it;
// - "fitToWidth": objects of a designed world `size` shrunk to `maxXViewport` of the screen's
//   width when it is narrower (the game-over screen on the 8x8 board's closer camera);
// - per board size, the level row's "levelRowScale" and the "tray" (slotSpacing, pieceScale,
//   hitboxSize): the 8x8 board's row and tray as narrow as the board, so the camera can come
//   closer and its cells are larger on the screen.
// Build it once the board knows its size (after the saved game or a new one is set up).
// Depends on: the aspect-ratio components, the ad helper (the banner's height), GameScene.
#include "app/GameScene.h"
#include "engine/scene/Scene.h"

namespace App {

void BuildLayout(Engine::Scene& scene, GameScene& game);

}  // namespace App
