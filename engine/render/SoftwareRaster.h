#pragma once
// Drawing straight into RGBA32 pixels (the headless backend's frame): flat rectangles and
// stretched texture regions, filtered, tinted and blended with the arithmetic of SDL's software
// renderer (a bilinear stretch with the texels at the region's edges repeated, then the
// "blend" mode with colour and alpha modulation), without its intermediate surfaces.
// Everything is clipped to the target; nothing here allocates per pixel or fails.
// Depends on: nothing.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine::SoftwareRaster {

// RGBA32 (bytes R, G, B, A), row 0 at the top.
struct Pixels {
  uint8_t* data = nullptr;
  int width = 0, height = 0, pitch = 0;
};
struct ConstPixels {
  const uint8_t* data = nullptr;
  int width = 0, height = 0, pitch = 0;
};
struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
};
struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// `colour` blended over the part of `dst` inside the target (written when opaque).
void FillRect(Pixels target, IntRect dst, Rgba colour);

// The `src` region of `texture` stretched over `dst` (mirrored on request), each texel
// multiplied by `tint`, blended over the part inside the target. A `src` reaching outside the
// texture is cut to it; an empty one draws nothing.
void BlitScaled(Pixels target, ConstPixels texture, IntRect src, IntRect dst, bool mirrorX, bool mirrorY, Rgba tint);

// Whether every texel of `region` (cut to the texture) has alpha 255.
bool RegionOpaque(ConstPixels texture, IntRect region);

// A texture region stretched and filtered to one size, as BlitScaled would draw it, with the
// span of each row that shows (alpha above 0) and its longest opaque run inside that span, so
// that drawing it again is the blend alone and a copy where it is opaque.
struct Stretched {
  struct Row {
    int begin = 0, end = 0;              // alpha 0 outside
    int opaqueBegin = 0, opaqueEnd = 0;  // alpha 255 inside
  };
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // RGBA32 words, row by row
  std::vector<Row> rows;
};
void Stretch(ConstPixels texture, IntRect src, int width, int height, bool mirrorX, bool mirrorY, Stretched& out);
// `image` with its top-left at (x, y), each pixel multiplied by `tint`, blended over the target.
void BlitStretched(Pixels target, const Stretched& image, int x, int y, Rgba tint);

// Stretched images kept from frame to frame: sprites drawn at the same size again (a resting
// or bobbing block, a panel) cost a copy instead of a filter. Keys carry a texture's id and
// pixel version, so changed or replaced pixels are never drawn from the cache.
class StretchCache {
 public:
  struct Key {
    uint64_t texture;
    unsigned version;
    IntRect src;
    int width, height;
    bool mirrorX, mirrorY;
    bool operator==(const Key& o) const;
  };
  // Images larger than this (pixels) are drawn without the cache.
  static constexpr long long kMaxImagePixels = 1024LL * 1024;
  // Bytes kept at the end of a frame at most.
  static constexpr size_t kBudgetBytes = 24u << 20;

  // The image for `key` (made from `texture` when missing); valid until EndFrame.
  const Stretched& Get(const Key& key, ConstPixels texture);
  // Forgets the images the frame did not draw, then the largest ones beyond the budget.
  void EndFrame();
  size_t bytes() const { return _bytes; }
  size_t size() const { return _entries.size(); }

 private:
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Stretched image;
    unsigned long long lastUsed = 0;
  };
  std::unordered_map<Key, Entry, Hash> _entries;
  unsigned long long _frame = 1;
  size_t _bytes = 0;
};

}  // namespace Engine::SoftwareRaster
