#pragma once
// A picture: a region of a texture, its size in world units (pixels per unit) and its pivot
// (the point placed at the renderer's position, in 0..1 of the region, (0.5, 0.5) = centre).
// `border` (pixels: left, bottom, right, top) marks the edges kept unscaled when a renderer
// draws the sprite sliced.
// Depends on: Texture, Math.
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/render/Texture.h"

namespace Engine {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class Sprite {
 public:
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect pixelRect, float pixelsPerUnit,
         Vector2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});
  // The whole texture.
  Sprite(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit, Vector2 pivot = {0.5f, 0.5f},
         SpriteBorder border = {});

  const std::string& name() const { return _name; }
  Texture* texture() const { return _texture.get(); }
  const std::shared_ptr<Texture>& sharedTexture() const { return _texture; }
  // Pixels of the region, y down from the texture's top row.
  Rect rect() const { return _rect; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  Vector2 pivot() const { return _pivot; }
  const SpriteBorder& border() const { return _border; }
  // Size in world units at scale 1.
  Vector2 size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }

 private:
  std::string _name;
  std::shared_ptr<Texture> _texture;
  Rect _rect;
  float _pixelsPerUnit;
  Vector2 _pivot;
  SpriteBorder _border;
};

}  // namespace Engine
