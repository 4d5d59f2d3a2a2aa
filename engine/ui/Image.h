#pragma once
// A picture filling its element's rectangle: a sprite drawn simple (stretched) or sliced
// (the sprite's border kept unscaled, `pixelsPerUnitMultiplier` scaling the border in canvas
// units), or a flat colour when there is no sprite. With raycastTarget it catches pointer
// presses (EventSystem), so a full-screen dimming panel keeps them from what lies under it.
// Depends on: Renderer, UIRect, Sprite, DrawContext.
#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace Engine {
class Sprite;
}

namespace Engine::UI {

enum class ImageType { Simple, Sliced };

class Image : public Renderer {
 public:
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  ImageType type = ImageType::Sliced;
  // Canvas units per sprite border pixel, for sliced images.
  float pixelsPerUnitMultiplier = 1.0f;
  bool raycastTarget = true;
  int orderOffset = 0;  // added to the canvas's sorting order
  // Multiplied with `color` when drawn; a Button's press and disabled looks, so that they never
  // overwrite the colour a layout gave the image.
  Color tint = Color::White();

  Image();
  void Draw(DrawContext& context) override;

 protected:
  void OnEnable() override;

 private:
  void LateUpdate() override;
};

}  // namespace Engine::UI
