#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::SoftwareRaster {

namespace {

// A pixel as one little-endian word: R in the low byte, A in the high one. Two channels are
// worked on at once in the 0x00FF00FF lanes (R and B, or G and A after a shift by 8).
constexpr uint32_t kLanes = 0x00FF00FFu;

uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// v / 255 rounded, for v up to 255 * 255.
uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// a + (b - a) * w / 256 on every channel.
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0) return a;
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w) >> 8) & kLanes;
  const uint32_t ga = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w) & ~kLanes;
  return rb | ga;
}

uint32_t Modulate(uint32_t c, Rgba t) {
  return Div255((c & 0xFF) * t.r) | Div255(((c >> 8) & 0xFF) * t.g) << 8 | Div255(((c >> 16) & 0xFF) * t.b) << 16 |
         Div255((c >> 24) * t.a) << 24;
}

// Straight-alpha "over": rgb = src * a + dst * (1 - a), alpha = a + dstAlpha * (1 - a), each
// rounded once, exactly as the four-pixel path below does it.
inline void Over(uint8_t* out, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) return;
  if (a == 255) {
    Store(out, s);
    return;
  }
  const uint32_t inv = 255 - a;
  for (int c = 0; c < 3; ++c) out[c] = uint8_t(Div255(((s >> (8 * c)) & 0xFF) * a + out[c] * inv));
  out[3] = uint8_t(Div255(a * 255 + out[3] * inv));
}

// `in` (n pixels, each multiplied by `tint`) blended over `out`.
template <bool kTinted>
void BlendSpanAs(uint8_t* out, const uint32_t* in, int n, Rgba tint) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes. The alpha lane is multiplied by 255 instead of by
  // alpha, so that it comes out as a + dstAlpha * (1 - a) with the colours.
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
  const __m128i tint16 = _mm_setr_epi16(tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  auto div255 = [&](__m128i v) {
    v = _mm_add_epi16(v, c128);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
  auto blend2 = [&](__m128i s, __m128i d) {
    if constexpr (kTinted) s = div255(_mm_mullo_epi16(s, tint16));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i m = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, c255));
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, m), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a))));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i * 4));
    const __m128i lo = blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) Over(out + i * 4, kTinted ? Modulate(in[i], tint) : in[i]);
}

void BlendSpan(uint8_t* out, const uint32_t* in, int n, Rgba tint) {
  if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255)
    BlendSpanAs<true>(out, in, n, tint);
  else
    BlendSpanAs<false>(out, in, n, tint);
}

// Edges summed in 64 bits: a rectangle far off the target must not wrap around onto it.
IntRect Intersect(IntRect a, IntRect b) {
  const long long x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const long long x1 = std::min(0LL + a.x + a.w, 0LL + b.x + b.w), y1 = std::min(0LL + a.y + a.h, 0LL + b.y + b.h);
  return {int(x0), int(y0), int(std::max(0LL, x1 - x0)), int(std::max(0LL, y1 - y0))};
}

// The two texels a destination pixel reads along one axis and the weight of the second.
struct Tap {
  int i0, i1;  // byte offsets (columns) or row indices
  uint32_t w;
};

// Taps for destination pixels first .. first + count - 1 of `dstN`, over source texels
// start .. start + srcN - 1: pixel centres map onto texel centres, and positions beyond the
// outermost texel centres repeat the edge texel.
void MakeTaps(int start, int srcN, int dstN, int first, int count, bool mirror, int scale, std::vector<Tap>& out) {
  out.resize(size_t(count));
  for (int k = 0; k < count; ++k) {
    int d = first + k;
    if (mirror) d = dstN - 1 - d;
    const long long pos = ((2LL * d + 1) * srcN << 16) / (2LL * dstN) - 32768;
    int i0 = 0, i1 = 0;
    uint32_t w = 0;
    if (pos > 0) {
      i0 = int(pos >> 16);
      if (i0 >= srcN - 1) {
        i0 = i1 = srcN - 1;
      } else {
        i1 = i0 + 1;
        w = uint32_t(pos >> 8) & 0xFF;
      }
    }
    out[size_t(k)] = {(start + i0) * scale, (start + i1) * scale, w};
  }
}

// One filtered row: every column's two texels of the tap's two rows.
void FilterRow(ConstPixels texture, const std::vector<Tap>& cols, const Tap& ty, uint32_t* out) {
  const uint8_t* r0 = texture.data + std::ptrdiff_t(ty.i0) * texture.pitch;
  const uint8_t* r1 = texture.data + std::ptrdiff_t(ty.i1) * texture.pitch;
  for (const Tap& tx : cols) {
    uint32_t c = Lerp(Load(r0 + tx.i0), Load(r0 + tx.i1), tx.w);
    if (ty.w) c = Lerp(c, Lerp(Load(r1 + tx.i0), Load(r1 + tx.i1), tx.w), ty.w);
    *out++ = c;
  }
}

}  // namespace

void FillRect(Pixels target, IntRect dst, Rgba colour) {
  const IntRect clip = Intersect(dst, {0, 0, target.width, target.height});
  if (clip.w <= 0 || clip.h <= 0 || colour.a == 0) return;
  const uint32_t c = uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 | uint32_t(colour.a) << 24;
  thread_local std::vector<uint32_t> row;
  row.assign(size_t(clip.w), c);
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    uint8_t* out = target.data + std::ptrdiff_t(y) * target.pitch + std::ptrdiff_t(clip.x) * 4;
    if (colour.a == 255)
      std::memcpy(out, row.data(), row.size() * 4);
    else
      BlendSpan(out, row.data(), clip.w, {});
  }
}

void BlitScaled(Pixels target, ConstPixels texture, IntRect src, IntRect dst, bool mirrorX, bool mirrorY, Rgba tint) {
  src = Intersect(src, {0, 0, texture.width, texture.height});
  const IntRect clip = Intersect(dst, {0, 0, target.width, target.height});
  if (src.w <= 0 || src.h <= 0 || clip.w <= 0 || clip.h <= 0 || tint.a == 0) return;
  // Kept between calls: a frame draws hundreds of sprites.
  thread_local std::vector<Tap> cols, rows;
  MakeTaps(src.x, src.w, dst.w, clip.x - dst.x, clip.w, mirrorX, 4, cols);
  MakeTaps(src.y, src.h, dst.h, clip.y - dst.y, clip.h, mirrorY, 1, rows);
  thread_local std::vector<uint32_t> row;
  row.resize(size_t(clip.w));
  for (int j = 0; j < clip.h; ++j) {
    FilterRow(texture, cols, rows[size_t(j)], row.data());
    BlendSpan(target.data + std::ptrdiff_t(clip.y + j) * target.pitch + std::ptrdiff_t(clip.x) * 4, row.data(), clip.w, tint);
  }
}

void Stretch(ConstPixels texture, IntRect src, int width, int height, bool mirrorX, bool mirrorY, Stretched& out) {
  src = Intersect(src, {0, 0, texture.width, texture.height});
  out.width = std::max(0, width);
  out.height = std::max(0, height);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0u);
  out.rows.assign(size_t(out.height), Stretched::Row{});
  if (src.w <= 0 || src.h <= 0 || out.width == 0 || out.height == 0) return;
  std::vector<Tap> cols, rows;
  MakeTaps(src.x, src.w, out.width, 0, out.width, mirrorX, 4, cols);
  MakeTaps(src.y, src.h, out.height, 0, out.height, mirrorY, 1, rows);
  for (int j = 0; j < out.height; ++j) {
    uint32_t* row = out.pixels.data() + size_t(j) * size_t(out.width);
    FilterRow(texture, cols, rows[size_t(j)], row);
    Stretched::Row& spans = out.rows[size_t(j)];
    int b = 0, e = out.width;
    while (b < e && (row[b] >> 24) == 0) ++b;
    while (e > b && (row[e - 1] >> 24) == 0) --e;
    spans.begin = spans.opaqueBegin = spans.opaqueEnd = b;
    spans.end = e;
    for (int i = b; i < e;) {
      if ((row[i] >> 24) != 255) {
        ++i;
        continue;
      }
      int k = i;
      while (k < e && (row[k] >> 24) == 255) ++k;
      if (k - i > spans.opaqueEnd - spans.opaqueBegin) {
        spans.opaqueBegin = i;
        spans.opaqueEnd = k;
      }
      i = k;
    }
  }
}

void BlitStretched(Pixels target, const Stretched& image, int x, int y, Rgba tint) {
  const IntRect clip = Intersect({x, y, image.width, image.height}, {0, 0, target.width, target.height});
  if (clip.w <= 0 || clip.h <= 0 || tint.a == 0) return;
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  const int cx0 = clip.x - x, cx1 = cx0 + clip.w;
  for (int j = clip.y - y; j < clip.y - y + clip.h; ++j) {
    const Stretched::Row& spans = image.rows[size_t(j)];
    const int b = std::max(spans.begin, cx0), e = std::min(spans.end, cx1);
    if (b >= e) continue;
    const uint32_t* in = image.pixels.data() + size_t(j) * size_t(image.width);
    // Image column k lands at out + (k - cx0) * 4, so no pointer is formed before the row.
    uint8_t* out = target.data + std::ptrdiff_t(y + j) * target.pitch + std::ptrdiff_t(clip.x) * 4;
    // Only a span opaque in the image and under an opaque, untinted draw is a plain copy.
    const int ob = tinted ? e : std::clamp(spans.opaqueBegin, b, e), oe = tinted ? e : std::clamp(spans.opaqueEnd, ob, e);
    BlendSpan(out + (b - cx0) * 4, in + b, ob - b, tint);
    std::memcpy(out + (ob - cx0) * 4, in + ob, size_t(oe - ob) * 4);
    BlendSpan(out + (oe - cx0) * 4, in + oe, e - oe, tint);

  }
}

bool StretchCache::Key::operator==(const Key& o) const {
  return texture == o.texture && version == o.version && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && width == o.width && height == o.height && mirrorX == o.mirrorX && mirrorY == o.mirrorY;
}

size_t StretchCache::Hash::operator()(const Key& k) const {
  uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {uint64_t(k.version), uint64_t(uint32_t(k.src.x)), uint64_t(uint32_t(k.src.y)), uint64_t(uint32_t(k.src.w)),
                     uint64_t(uint32_t(k.src.h)), uint64_t(uint32_t(k.width)), uint64_t(uint32_t(k.height)),
                     uint64_t(k.mirrorX) | uint64_t(k.mirrorY) << 1})
    h = (h ^ v) * 0x100000001B3ull;
  return size_t(h ^ (h >> 29));
}

const Stretched& StretchCache::Get(const Key& key, ConstPixels texture) {
  auto [it, made] = _entries.try_emplace(key);
  it->second.lastUsed = _frame;
  if (made) {
    Stretch(texture, key.src, key.width, key.height, key.mirrorX, key.mirrorY, it->second.image);
    _bytes += it->second.image.pixels.size() * 4;
  }
  return it->second.image;
}

void StretchCache::EndFrame() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.lastUsed == _frame) {
      ++it;
      continue;
    }
    _bytes -= it->second.image.pixels.size() * 4;
    it = _entries.erase(it);
  }
  // Beyond the budget with one frame's images alone: the largest go first, they free the most.
  while (_bytes > kBudgetBytes && !_entries.empty()) {
    auto largest = std::max_element(_entries.begin(), _entries.end(), [](const auto& a, const auto& b) {
      return a.second.image.pixels.size() < b.second.image.pixels.size();
    });
    _bytes -= largest->second.image.pixels.size() * 4;
    _entries.erase(largest);
  }
  ++_frame;
}

bool RegionOpaque(ConstPixels texture, IntRect region) {
  region = Intersect(region, {0, 0, texture.width, texture.height});
  if (region.w <= 0 || region.h <= 0) return false;
  for (int y = region.y; y < region.y + region.h; ++y) {
    const uint8_t* p = texture.data + std::ptrdiff_t(y) * texture.pitch + std::ptrdiff_t(region.x) * 4 + 3;
    for (int x = 0; x < region.w; ++x, p += 4)
      if (*p != 255) return false;
  }
  return true;
}

}  // namespace Engine::SoftwareRaster
