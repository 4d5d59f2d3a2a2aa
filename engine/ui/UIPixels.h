#pragma once
// From canvas units to the drawing target's pixels, for the UI renderers (internal).
// Canvas y runs up from the bottom; target pixels run down from the top.
// Depends on: Canvas, DrawContext.
#include "engine/Rect.h"
#include "engine/render/RendererPass.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

struct TargetMapping {
  TargetMapping(const Canvas& canvas, const DrawContext& context);
  float scaleX, scaleY;  // target pixels per canvas unit
  // A canvas rectangle in target pixels, still with y up from the target's bottom.
  Rect ToPixels(Rect canvas) const { return {canvas.x * scaleX, canvas.y * scaleY, canvas.width * scaleX, canvas.height * scaleY}; }
};

// Draws a box given in target pixels (y up from the bottom) with a texture region (v0 at the
// top; `texture` nullptr: flat colour).
void DrawBox(DrawContext& context, Texture* texture, Rect box, float u0, float v0, float u1, float v1, Color color);

}  // namespace Engine::UI
