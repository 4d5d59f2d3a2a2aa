/*
 * Lays out rich text once per distinct set of inputs, rasterises it to a texture and draws that
 * texture as one box. Measured() is the entry to the cached layout: the size queries, link lookup
 * and drawing go through it, so they agree on line breaks. Draw then picks a raster scale and an
 * end shift, renews the texture only if the key, scale or shift differ, and adds the caret as a
 * separate box. The cache is mutable because const queries may fill it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RendererPass.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPixels.h"
#include "engine/ui/UIRect.h"

namespace Engine::UI {

namespace {

// Everything a layout depends on: equal keys give the same layout, so it is made once.
struct LayoutKey {
  std::string text, font;
  float fontSize = 0, fontSizeMin = 0, fontSizeMax = 0, lineSpacing = 0;
  float pixelsPerUnit = 0;            // layout pixels per element unit (vertical)
  float boxWidth = 0, boxHeight = 0;  // layout pixels
  int align = 0, valign = 0;
  bool autoSize = false, wrap = false, rich = false, bold = false;
  bool operator==(const LayoutKey&) const = default;
};

TextLayoutSettings SettingsOf(const LayoutKey& k, float fontSize) {
  TextLayoutSettings s;
  s.boxWidth = k.boxWidth;
  s.boxHeight = k.boxHeight;
  // 36 units at 1.5 layout pixels per unit ask for 54 pixels; the floor of 1 keeps a tiny canvas
  // from asking for less than a pixel.
  s.basePixelSize = std::max(1.0f, fontSize * k.pixelsPerUnit);
  s.wrap = k.wrap;
  s.lineSpacing = k.lineSpacing;
  s.alignment = TextAlignment(k.align);
  s.verticalAlignment = VerticalAlignment(k.valign);
  s.fontPath = k.font;
  s.boldFontPath = k.font;
  return s;
}

bool Fits(const TextLayoutResult& r, const LayoutKey& k) {
  // Half a pixel of slack: measured widths are whole pixels, the box rarely is.
  return r.width <= k.boxWidth + 0.5f && r.height <= k.boxHeight + 0.5f;
}

// The largest size in [min, max] whose layout fits: max itself exactly, else a search over
// whole layout pixels (the font has no sizes between them). At min it may still overflow.
float AutoSize(const std::vector<TextRun>& runs, const LayoutKey& k, TextLayoutResult& out) {
  // Swapped limits are put in order here, since std::clamp below needs lo <= hi.
  const float lo = std::min(k.fontSizeMin, k.fontSizeMax), hi = std::max(k.fontSizeMin, k.fontSizeMax);
  out = LayoutText(runs, SettingsOf(k, hi));
  if (Fits(out, k)) return hi;
  const float ppu = std::max(1e-6f, k.pixelsPerUnit);
  // With limits 18 and 72 at 0.5 pixels per unit the search runs over 9 to 35 pixels, 36 having
  // been tried as hi. The first probe is 22 pixels, which is size 44.
  int a = std::max(1, int(std::ceil(lo * ppu))), b = int(std::floor(hi * ppu));
  if (float(b) >= hi * ppu) --b;  // max was tried already
  float best = lo;
  bool found = false;
  while (a <= b) {
    const int mid = a + (b - a) / 2;
    const float size = std::clamp(float(mid) / ppu, lo, hi);
    TextLayoutResult r = LayoutText(runs, SettingsOf(k, size));
    if (Fits(r, k)) {
      best = size;
      out = std::move(r);
      found = true;
      // The search takes it that sizes below a fitting one fit too, so it only looks higher from
      // here; `out` keeps the layout of the best size so far.
      a = mid + 1;
    } else {
      b = mid - 1;
    }
  }
  // `out` still holds the overflowing layout of hi, so it is replaced to match the returned size
  // lo.
  if (!found) out = LayoutText(runs, SettingsOf(k, lo));
  return best;
}

}  // namespace

struct Text::Laid {
  LayoutKey key;
  bool valid = false;
  std::vector<TextRun> runs;
  TextLayoutResult layout;
  float fontSize = 0;  // element units
};

struct Text::Cache {
  Laid measured;
  std::shared_ptr<Texture> texture;
  LayoutKey rastered;  // what the texture shows, at what scale and shift
  float rasterScale = 1, rasterShift = 0;
  bool hasRaster = false;
  Vector2 lastBox{-1, -1};  // the size drawn last time: still, or changing
};

namespace {

LayoutKey KeyOf(const Text& t, float pixelsPerUnit, Vector2 boxPixels) {
  // The values are matched to LayoutKey's fields by position, so a field added or moved there must
  // be added or moved here as well. A setting that affects layout but is left out of the key would
  // leave a stale layout in use.
  return LayoutKey{t.text,        t.fontPath,        t.fontSize,           t.fontSizeMin, t.fontSizeMax,  t.lineSpacing,
                   pixelsPerUnit, boxPixels.x,       boxPixels.y,          int(t.alignment), int(t.verticalAlignment),
                   t.autoSize,    t.wordWrap,        t.richText,           t.bold};
}

const UIRect* ElementOf(const Text& t) { return t.gameObject().GetComponent<UIRect>(); }

float CanvasPixelsPerUnit(const UIRect* element) {
  const Canvas* c = element ? element->canvas() : nullptr;
  return c ? c->pixelsPerUnit() : 1.0f;
}

// Lays the text out for `key` unless `laid` already holds that layout.
template <typename Laid>
const Laid& Relaid(Laid& laid, const LayoutKey& key, float fixedSize, unsigned& count) {
  // `valid` is needed besides the key: a fresh entry has a default key, which a real request could
  // equal before anything was laid out.
  if (laid.valid && laid.key == key) return laid;
  ++count;
  laid.key = key;
  laid.valid = true;
  laid.runs = ParseRichText(key.text, key.rich);
  if (key.bold)
    for (TextRun& r : laid.runs) r.bold = true;
  if (key.autoSize) {
    laid.fontSize = AutoSize(laid.runs, key, laid.layout);
  } else {
    laid.fontSize = fixedSize;
    laid.layout = LayoutText(laid.runs, SettingsOf(key, fixedSize));
  }
  return laid;
}

}  // namespace

Text::Text() { sortingOrder = Canvas::kDefaultSortingOrder; }
Text::~Text() = default;

void Text::OnEnable() { sortingOrder = Canvas::OrderOf(*this, orderOffset); }

void Text::LateUpdate() { sortingOrder = Canvas::OrderOf(*this, orderOffset); }

// The box is the element's unscaled size times the canvas's pixels per unit. An element's own
// scale therefore never enters the key, and scaling a popup neither lays out again nor moves a
// line break.
const Text::Laid& Text::Measured() const {
  if (!_cache) _cache = std::make_unique<Cache>();
  const UIRect* element = ElementOf(*this);
  const float ppu = CanvasPixelsPerUnit(element);
  const Vector2 size = element ? element->size() : Vector2{0, 0};
  return Relaid(_cache->measured, KeyOf(*this, ppu, size * ppu), fontSize, _layouts);
}

// Needs Measured() to have run, as it reads the cache without creating it. It also records the
// size for the next comparison, so it belongs in Draw once per draw: a second call with the same
// size would always report it as still.
float Text::RasterScale(Vector2 pixels) const {
  const LayoutKey& key = _cache->measured.key;
  const float sx = pixels.x / std::max(1e-6f, key.boxWidth), sy = pixels.y / std::max(1e-6f, key.boxHeight);
  // lastBox starts at -1, which no drawn box can equal, so the first draw rasters at scale 1 and
  // the second at the true scale. A 200 by 50 layout drawn twice at 300 by 75 ends at 1.5.
  const bool still = pixels == _cache->lastBox;
  _cache->lastBox = pixels;
  // While the size changes (an animation) the pixels at hand are stretched: no raster a frame.
  if (!still || std::fabs(sx - sy) > 1e-3f * std::max(sx, sy)) return _cache->hasRaster ? _cache->rasterScale : 1.0f;
  // Scales within a thousandth of 1 snap to exactly 1, because Draw compares scales exactly and
  // rounding noise would cause another raster.
  return std::fabs(sy - 1) < 1e-3f ? 1.0f : sy;
}

namespace {

// 50 pixel text gets a caret 3 pixels wide; 10 pixel text rounds 0.6 up to 1.
float CaretWidth(float pixelSize) { return std::max(1.0f, std::round(pixelSize * 0.06f)); }

// The caret after the last character, in layout pixels (y down from the box's top).
Rect CaretBox(const TextLayoutResult& layout, const LayoutKey& key, float fontSize) {
  if (!layout.pieces.empty()) {
    const PlacedText& last = layout.pieces.back();
    return {last.x + last.width, last.y, CaretWidth(float(last.pixelSize)), last.height};
  }
  // No text: where the first character would go, one line high.
  const float w = CaretWidth(fontSize * key.pixelsPerUnit), h = layout.height;
  const float x = TextAlignment(key.align) == TextAlignment::Left     ? 0
                  : TextAlignment(key.align) == TextAlignment::Center ? (key.boxWidth - w) / 2
                                                                      : key.boxWidth - w;
  const float y = VerticalAlignment(key.valign) == VerticalAlignment::Top      ? 0
                  : VerticalAlignment(key.valign) == VerticalAlignment::Middle ? (key.boxHeight - h) / 2
                                                                               : key.boxHeight - h;
  return {x, y, w, h};
}

}  // namespace

float Text::EndShift(const Laid& laid) const {
  if (!showEnd || laid.layout.pieces.empty()) return 0;
  const Rect caret = CaretBox(laid.layout, laid.key, laid.fontSize);
  // A caret ending at 212 in a box 200 wide gives a shift of 12; text that ends inside the box is
  // not moved.
  return std::max(0.0f, caret.xMax() - laid.key.boxWidth);
}

void Text::DrawCaret(DrawContext& context, const Laid& laid, Rect box, float shift) const {
  const Rect c = CaretBox(laid.layout, laid.key, laid.fontSize);
  const float sx = box.width / std::max(1e-6f, laid.key.boxWidth), sy = box.height / std::max(1e-6f, laid.key.boxHeight);
  // Layout y runs down from the top while the box's y runs up, so the caret's top is measured back
  // from yMax.
  const float top = box.yMax() - c.y * sy;
  DrawBox(context, nullptr, Rect(box.x + (c.x - shift) * sx, top - c.height * sy, c.width * sx, c.height * sy), 0, 0, 1, 1,
          color);
}

float Text::renderedFontSize() const { return Measured().fontSize; }

float Text::preferredHeight() const {
  if (text.empty()) return 0;
  const Laid& laid = Measured();
  // The layout's height is in layout pixels; dividing by the pixels per unit it was made with
  // turns it back into canvas units.
  return laid.layout.height / std::max(1e-6f, laid.key.pixelsPerUnit);
}

std::string Text::LinkAt(Vector2 screen) const {
  const UIRect* element = ElementOf(*this);
  if (!element || !element->canvas() || text.empty()) return "";
  const Laid& laid = Measured();
  const Rect r = element->ScreenRect();
  if (r.width <= 0 || r.height <= 0) return "";
  // Screen pixels -> layout pixels, y down from the box's top.
  const Vector2 p{(screen.x - r.x) * laid.key.boxWidth / r.width + EndShift(laid),
                  (r.yMax() - screen.y) * laid.key.boxHeight / r.height};
  // Where link boxes overlap, the first in the layout's list wins. The end shift is already added
  // to the point, since Draw moves the text left by that much.
  for (const auto& [id, box] : laid.layout.links)
    if (box.Contains(p)) return id;
  return "";
}

void Text::Draw(DrawContext& context) {
  const UIRect* element = ElementOf(*this);
  const Canvas* canvas = element ? element->canvas() : nullptr;
  if (!canvas || (text.empty() && !caretVisible)) return;
  const Rect box = TargetMapping(*canvas, context).ToPixels(element->CanvasRect());
  if (box.width <= 0 || box.height <= 0) return;
  const Laid& laid = Measured();
  const float scale = RasterScale(box.size());
  const float shift = EndShift(laid);
  if (!text.empty()) {
    Cache& c = *_cache;
    // These three values decide what the texture shows, so anything new that alters the raster
    // must be compared here too.
    if (!c.hasRaster || !(c.rastered == laid.key) || c.rasterScale != scale || c.rasterShift != shift) {
      RasterizeText(laid.runs, laid.layout, fontPath, int(std::ceil(laid.key.boxWidth * scale)),
                    int(std::ceil(laid.key.boxHeight * scale)), c.texture, scale, -shift);
      c.rastered = laid.key;
      c.rasterScale = scale;
      c.rasterShift = shift;
      c.hasRaster = true;
      ++_rasters;
    }
    // `color` is applied to the quad and not baked into the texture, so fading or recolouring the
    // text costs no raster.
    DrawBox(context, c.texture.get(), box, 0, 0, 1, 1, color);
  }
  // Drawn apart from the texture, so a blinking caret costs neither a layout nor a raster.
  if (caretVisible) DrawCaret(context, laid, box, shift);
}

}  // namespace Engine::UI
