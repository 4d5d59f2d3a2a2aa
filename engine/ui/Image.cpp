/*
 * Draws a sprite, or a flat box when there is no sprite or texture, over the element's rectangle.
 * The canvas rectangle is mapped to target pixels and goes out through DrawBox as one quad or as
 * slices. The sorting order is read again from the canvas in LateUpdate, so a changed orderOffset
 * needs no further call.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/render/NineSlice.h"
#include "engine/render/RendererPass.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPixels.h"
#include "engine/ui/UIRect.h"

namespace Engine::UI {

Image::Image() { sortingOrder = Canvas::kDefaultSortingOrder; }

void Image::OnEnable() { sortingOrder = Canvas::OrderOf(*this, orderOffset); }

void Image::LateUpdate() { sortingOrder = Canvas::OrderOf(*this, orderOffset); }

void Image::Draw(DrawContext& context) {
  const UIRect* element = gameObject().GetComponent<UIRect>();
  const Canvas* canvas = element ? element->canvas() : nullptr;
  if (!canvas) return;
  const TargetMapping map(*canvas, context);
  const Rect box = map.ToPixels(element->CanvasRect());
  if (box.width <= 0 || box.height <= 0) return;
  const Color c = color * tint;
  if (!sprite || !sprite->texture()) {
    DrawBox(context, nullptr, box, 0, 0, 1, 1, c);
    return;
  }
  Texture* tex = sprite->texture();
  const Rect r = sprite->rect();
  const float tw = float(tex->width()), th = float(tex->height());
  if (type == ImageType::Simple) {
    DrawBox(context, tex, box, r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th, c);
    return;
  }
  // The border's canvas units follow the element's scale and reach the target in pixels.
  const Vector2 scale = element->lossyScale();
  // A 10 pixel border with multiplier 1, element scale 0.5 and 2 target pixels per canvas unit
  // comes out 10 pixels wide. The absolute value keeps the border positive when a negative scale
  // mirrors the element.
  const float kx = pixelsPerUnitMultiplier * std::fabs(scale.x) * map.scaleX;
  const float ky = pixelsPerUnitMultiplier * std::fabs(scale.y) * map.scaleY;
  const SpriteBorder& b = sprite->border();
  SlicePiece pieces[9];
  const int n = NineSlice(*sprite, box.size(), {b.left * kx, b.bottom * ky, b.right * kx, b.top * ky}, pieces);
  for (int i = 0; i < n; ++i) {
    const SlicePiece& p = pieces[i];
    DrawBox(context, tex, Rect::MinMaxRect(box.x + p.x0, box.y + p.y0, box.x + p.x1, box.y + p.y1), p.u0, p.v0, p.u1, p.v1, c);
  }
}

}  // namespace Engine::UI
