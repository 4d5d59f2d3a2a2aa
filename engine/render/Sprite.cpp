/*
 * Holds a sprite's region, scale and pivot; the whole-texture constructor delegates to the region
 * one, so both share its fallback and assert.
 */
#include "engine/render/Sprite.h"

#include <cassert>

namespace Engine {

// A scale of zero or below becomes 100, which keeps size() from dividing by zero.
Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect pixelRect, float pixelsPerUnit,
               Vector2 pivot, SpriteBorder border)
    : _name(std::move(name)),
      _texture(std::move(texture)),
      _rect(pixelRect),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      _pivot(pivot),
      _border(border) {
  assert(_texture && "a sprite needs a texture");
}

// Copied, not moved: the Rect argument reads `texture` too, in unspecified order.
Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit, Vector2 pivot,
               SpriteBorder border)
    : Sprite(std::move(name), texture, Rect(0, 0, float(texture ? texture->width() : 1), float(texture ? texture->height() : 1)),
             pixelsPerUnit, pivot, border) {}

}  // namespace Engine
