/*
 * Reads or writes a renderer's colour by trying the sprite kind, then the text kind, with
 * dynamic_cast. Both functions must test the same kinds, or a caller could read a colour it cannot
 * write.
 */
#include "zub-uikit/Animation/UIKitColorTarget.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace QV::UIKit {

std::optional<Engine::Color> GetRendererColor(const Engine::Renderer* renderer) {
  if (auto* sprite = dynamic_cast<const Engine::SpriteRenderer*>(renderer)) return sprite->color;
  if (auto* text = dynamic_cast<const Engine::TextRenderer*>(renderer)) return text->color;
  // Null ends here too, since dynamic_cast of a null pointer yields null.
  return std::nullopt;
}

bool SetRendererColor(Engine::Renderer* renderer, Engine::Color color) {
  if (auto* sprite = dynamic_cast<Engine::SpriteRenderer*>(renderer)) {
    sprite->color = color;
    return true;
  }
  if (auto* text = dynamic_cast<Engine::TextRenderer*>(renderer)) {
    text->color = color;
    return true;
  }
  return false;
}

}  // namespace QV::UIKit
