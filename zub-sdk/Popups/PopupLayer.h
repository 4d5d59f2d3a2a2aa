#pragma once
// The scene of the SDK's popups, built from designer data before the SDK starts (the lifecycle
// then finds the manager in the scene):
//
//   PopupLayer      Canvas (sorting 20000) + PopupManager
//     Panel         full-screen dimming image; catches every press while a popup is up
//     CodeInternal  invisible swipe area: the screen above the popup box
//     CodePublic    invisible swipe area: the screen below the popup box
//     SafeArea      the screen's safe area (free of notches and system bars)
//       Display     PopupDisplay, scaled by the open and close animation
//         ... Background, Title (a long press opens the support popup), Description (links,
//             copy on tap), InputField, Divider, Button0..ButtonN
//
// Designer data: assets/popups/PopupManager.json (animation, panel colour, click sound,
// passcodes, long press, links, slots), assets/popups/PopupDisplaySettings.json (layout),
// assets/popups/legal/*.json (the legal set) and assets/popups/Support.json.
// A missing or bad file is logged and its defaults are used. The scene's EventSystem is the
// app's.
// The layer's popup library (PopupAssets.h) is the manager's: the records it loaded, with the
// designer's two policy addresses as its links.
// Depends on: PopupManager, PopupDisplay, PopupCodeButton, PopupHyperlinks, PopupInputField,
// PopupAssets, engine UI, GeneratedAssets, SoundGroup.
#include <optional>
#include <string>

#include "engine/Rect.h"

namespace Engine {
class Scene;
}

namespace ZUB::Popups {

class PopupManager;

// Builds the layer into `scene` and returns its manager.
PopupManager& BuildPopupLayer(Engine::Scene& scene);

// The screen rectangle (pixels, bottom-left origin) of the layer's area "internal" or "public"
// (the swipe areas) or "long-press" (the title) while a popup shows; nothing otherwise.
std::optional<Engine::Rect> PopupLayerArea(const std::string& area);

// Shows the designer's support popup; false (logged) without a layer or the asset. Over another
// popup, the support popup returns to it when it closes; over itself it does nothing.
bool ShowSupportPopup();

}  // namespace ZUB::Popups
