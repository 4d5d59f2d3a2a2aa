#pragma once
// A stand-in scene until the game's own scene exists: a 9x9 board of generated cells with a
// few blocks, a tray of three pieces and a score. Clicking a cell toggles its block and plays
// a sound, so the window, drawing, input and audio can be tried by hand.
#include "engine/Scene.h"

namespace App {

// Builds the demo into `scene` (camera included). Generated assets must exist.
void BuildDemoScene(Engine::Scene& scene);

}  // namespace App
