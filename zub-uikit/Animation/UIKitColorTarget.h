#pragma once
// What a UI kit fader tints: a sprite renderer or a text renderer, through one small
// get/set pair, so the fader needs no branch per renderer kind.
// Depends on: SpriteRenderer, TextRenderer.
#include <optional>

#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace QV::UIKit {

// The renderer's colour; nullopt for no renderer or a kind without one colour.
std::optional<Engine::Color> GetRendererColor(const Engine::Renderer* renderer);
// Returns false (and changes nothing) for the same cases.
bool SetRendererColor(Engine::Renderer* renderer, Engine::Color color);

}  // namespace QV::UIKit
