#pragma once
// The dialog layer of the game's scene: the scene's one UI event system, the SDK's popup layer
// (built before the SDK starts, whose start-up finds the popup manager in the scene), and the
// rule that the game's and the UI kit's input keep their hands off the pointer while anything
// covers the game: an SDK popup, an outside service's dialog or an ad screen.
// Depends on: engine UI (EventSystem), the popup layer, ServiceDialog, AdScreen, the game's
// and the UI kit's input managers.
#include <optional>
#include <string>

#include "engine/Rect.h"
#include "engine/scene/Scene.h"

namespace App {

// Builds the event system and the popup layer into `scene` and installs the input rule.
// Call before BuildSdk.
void BuildDialogLayer(Engine::Scene& scene);

// An SDK popup is up (or closing), a service dialog or an ad screen shows.
bool SomethingCoversGame();

// The screen rectangle (pixels, bottom-left origin) of the popup layer's code area "internal"
// or "public", or of its "long-press" area; nothing when the layer has no such area.
std::optional<Engine::Rect> PopupLayerArea(const Engine::Scene& scene, const std::string& area);

// Shows the designer's support popup (its text goes out as a support message).
void ShowSupportPopup();

}  // namespace App
