/*
 * Scales canvas units to the target's pixels and submits upright boxes as textured quads.
 */
#include "engine/ui/UIPixels.h"

namespace Engine::UI {

TargetMapping::TargetMapping(const Canvas& canvas, const DrawContext& context) {
  const Vector2 size = canvas.size();
  scaleX = float(context.width()) / size.x;
  scaleY = float(context.height()) / size.y;
}

void DrawBox(DrawContext& context, Texture* texture, Rect box, float u0, float v0, float u1, float v1, Color color) {
  const float h = float(context.height());
  // Corners start at the bottom left. Subtracting from h flips y: in a target 600 high, y 100
  // becomes 500.
  const Vector2 px[4] = {{box.xMin(), h - box.yMin()}, {box.xMax(), h - box.yMin()}, {box.xMax(), h - box.yMax()},
                         {box.xMin(), h - box.yMax()}};
  context.DrawPixelQuad(texture, px, u0, v0, u1, v1, color);
}

}  // namespace Engine::UI
