#pragma once
// Base of every component the drawing pass draws (sprites, texts, particles). Renderers are
// drawn in ascending sortingOrder; equal orders draw in scene order (objects in creation
// order, parents before children, components in the order they were added), so the result
// never depends on sorting internals.
// Depends on: Component.
#include "engine/scene/Component.h"

namespace Engine {

class DrawContext;

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  // Draws this renderer; called only while it is active and enabled.
  virtual void Draw(DrawContext& context) = 0;
};

}  // namespace Engine
