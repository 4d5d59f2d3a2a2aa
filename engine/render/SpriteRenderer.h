#pragma once
// Draws a sprite at its object's transform (position, z-rotation, scale), tinted by `color`
// (alpha included). Simple draws the sprite at its own size times the scale; Sliced stretches
// it to `size` (world units) keeping the sprite's border unscaled, for panels and buttons.
// Depends on: Renderer, Sprite.
#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(const Sprite* s, int order = 0) : sprite(s) { sortingOrder = order; }

  const Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size = {1, 1};  // used when Sliced

  // World-space corners (bottom-left, bottom-right, top-right, top-left) of what is drawn.
  void WorldCorners(Vector3 (&out)[4]) const;
  void Draw(DrawContext& context) override;

 private:
  Vector2 LocalSize() const;
  void DrawSliced(DrawContext& context);
};

}  // namespace Engine
