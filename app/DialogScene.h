#pragma once
// The dialog layer of the game's scene: the scene's one UI event system, the SDK's popup layer
// (built before the SDK starts, whose start-up finds the popup manager in the scene), and the
// rule that the game's and the UI kit's input keep their hands off the pointer while anything
// covers the game (an SDK popup, an outside service's dialog or an ad screen) and, for the
// game, while a UI element (the banner) holds the press.
// Depends on: engine UI (EventSystem), the popup layer, ServiceDialog, AdScreen, the game's
// and the UI kit's input managers.
#include <string>

#include "engine/scene/Scene.h"

namespace App {

// Builds the event system and the popup layer into `scene` and installs the input rule.
// Call before BuildSdk.
void BuildDialogLayer(Engine::Scene& scene);

// An SDK popup is up (or closing), a service dialog or an ad screen shows.
bool SomethingCoversGame();
// SomethingCoversGame, or the held press began on a UI element (the banner's card).
bool GameInputBlocked();

// What on screen waits for the player's answer, for a headless run's summary: the service
// dialog on top (`service dialog "consent form"`), else the SDK popup with its first button
// (`popup "TermsAndPrivacy" (its first button: "Accept")`); "" when nothing does.
std::string WaitingForPlayer();

}  // namespace App
