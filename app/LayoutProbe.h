#pragma once
// Where the game's elements are on the screen, for the state dump and the layout tests: the
// union of the drawn sprites and texts under an object, in screen pixels (bottom-left origin).
// Renderers that draw nothing (disabled, inactive, fully transparent, or scaled to nothing,
// such as a pop-up at rest) do not count.
// Depends on: engine Camera, SpriteRenderer, TextRenderer, Screen; GameScene.
#include <optional>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "engine/Rect.h"
#include "engine/scene/GameObject.h"

namespace App {

std::optional<Engine::Rect> ScreenRectOf(const Engine::GameObject& object);
// [x, y, w, h] in tenths of a pixel, or null: the dump's form of a screen rectangle.
nlohmann::ordered_json ScreenRectJson(const std::optional<Engine::Rect>& rect);

// {"screen": [w, h], "safeArea": [x, y, w, h], "bannerArea": the band the layout keeps for the
// banner at the safe area's bottom, "banner": `bannerStrip` (the banner's strip across the
// screen while one shows) or null, "elements": {"bestScore", "score", "level", "board",
// "tray"}: [x, y, w, h] or null}, in tenths of a pixel.
nlohmann::ordered_json LayoutState(const Engine::Scene& scene, const GameScene& game,
                                   const std::optional<Engine::Rect>& bannerStrip);

}  // namespace App
