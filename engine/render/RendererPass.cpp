#include "engine/render/RendererPass.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Far beyond any target, yet small enough that widths and sums of pixel edges fit an int.
constexpr float kFarPixel = 16777216.0f;
int SnapPixel(float v) { return int(std::lround(std::clamp(v, -kFarPixel, kFarPixel))); }

bool Finite(const Vector2 (&pixels)[4]) {
  for (const Vector2& p : pixels)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

// An axis-aligned quad as whole-pixel rectangles: where it lands and which texels it shows.
struct AlignedQuad {
  SoftwareRaster::IntRect src, dst;
  bool mirrorX = false, mirrorY = false;
};

// Nearly all quads are axis-aligned; turned ones have no rectangle.
std::optional<AlignedQuad> AxisAligned(const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1, float textureWidth,
                                       float textureHeight) {
  const float eps = 0.01f;
  if (std::fabs(pixels[0].y - pixels[1].y) >= eps || std::fabs(pixels[1].x - pixels[2].x) >= eps ||
      std::fabs(pixels[2].y - pixels[3].y) >= eps || std::fabs(pixels[3].x - pixels[0].x) >= eps)
    return std::nullopt;
  const float x0 = std::min(pixels[0].x, pixels[1].x), x1 = std::max(pixels[0].x, pixels[1].x);
  const float y0 = std::min(pixels[0].y, pixels[3].y), y1 = std::max(pixels[0].y, pixels[3].y);
  AlignedQuad q;
  // Mirrored corners (negative scale) flip the picture.
  q.mirrorX = (pixels[1].x < pixels[0].x) != (u1 < u0);
  q.mirrorY = (pixels[3].y > pixels[0].y) != (v1 < v0);
  q.src = {int(std::lround(std::min(u0, u1) * textureWidth)), int(std::lround(std::min(v0, v1) * textureHeight)),
           int(std::lround(std::fabs(u1 - u0) * textureWidth)), int(std::lround(std::fabs(v1 - v0) * textureHeight))};
  // Edges snapped to whole pixels, so slices of one panel meet without a seam.
  const int sx0 = SnapPixel(x0), sy0 = SnapPixel(y0);
  q.dst = {sx0, sy0, SnapPixel(x1) - sx0, SnapPixel(y1) - sy0};
  return q;
}

SoftwareRaster::Pixels PixelsOf(SDL_Surface* s) {
  return {static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}
SoftwareRaster::ConstPixels PixelsOf(const Texture& t) { return {t.pixels(), t.width(), t.height(), t.pitch()}; }

// One for every software pass: a sprite keeps its size from frame to frame, whichever
// backend draws it.
SoftwareRaster::StretchCache& Stretches() {
  static SoftwareRaster::StretchCache cache;
  return cache;
}

void DrawTextured(SDL_Surface* surface, Texture& texture, const AlignedQuad& q, SoftwareRaster::Rgba tint) {
  if (static_cast<long long>(q.dst.w) * q.dst.h > SoftwareRaster::StretchCache::kMaxImagePixels) {
    SoftwareRaster::BlitScaled(PixelsOf(surface), PixelsOf(texture), q.src, q.dst, q.mirrorX, q.mirrorY, tint);
    return;
  }
  const SoftwareRaster::StretchCache::Key key{texture.id(), texture.version(), q.src, q.dst.w, q.dst.h, q.mirrorX, q.mirrorY};
  SoftwareRaster::BlitStretched(PixelsOf(surface), Stretches().Get(key, PixelsOf(texture)), q.dst.x, q.dst.y, tint);
}
}  // namespace

struct DrawContext::Quad {
  Texture* texture;
  Vector2 pixels[4];
  float u0, v0, u1, v1;
  Color color;
  std::optional<AlignedQuad> aligned;
};

DrawContext::DrawContext(SDL_Renderer* renderer, const Camera* camera, int widthPixels, int heightPixels)
    : _renderer(renderer), _camera(camera), _width(widthPixels), _height(heightPixels) {}

DrawContext::DrawContext(SDL_Renderer* renderer, SDL_Surface* surface, const Camera* camera, int widthPixels,
                         int heightPixels)
    : DrawContext(renderer, camera, widthPixels, heightPixels) {
  // Any other layout, or a surface of another size, is left to SDL.
  if (surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 && surface->w == widthPixels &&
      surface->h == heightPixels && !SDL_MUSTLOCK(surface))
    _surface = surface;
}

DrawContext::~DrawContext() {
  if (!_quads.empty()) Finish();
}

Vector2 DrawContext::WorldToPixel(Vector3 world) const {
  Vector3 vp = _camera->WorldToViewportPoint(world);
  return {vp.x * float(_width), (1.0f - vp.y) * float(_height)};
}

float DrawContext::pixelsPerUnit() const {
  return float(_height) / (2.0f * std::max(1e-6f, _camera->orthographicSize));
}

void DrawContext::DrawQuad(Texture* texture, const Vector3 (&corners)[4], float u0, float v0, float u1, float v1,
                           Color color) {
  Vector2 px[4];
  for (int i = 0; i < 4; ++i) px[i] = WorldToPixel(corners[i]);
  DrawPixelQuad(texture, px, u0, v0, u1, v1, color);
}

void DrawContext::DrawPixelQuad(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1,
                                Color color) {
  // A corner at NaN or infinity has no pixel to snap to: the quad is left out.
  if (color.a <= 0.0f || !Finite(pixels)) return;
  if (_surface)
    Record(texture, pixels, u0, v0, u1, v1, color);
  else
    DrawWithSdl(texture, pixels, u0, v0, u1, v1, color);
}

void DrawContext::Clear(Color color) {
  color.a = 1;
  if (_surface) {
    const Vector2 whole[4] = {{0, float(_height)}, {float(_width), float(_height)}, {float(_width), 0}, {0, 0}};
    Record(nullptr, whole, 0, 0, 1, 1, color);
    return;
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), 255);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void DrawContext::Record(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1,
                         Color color) {
  if (ToByte(color.a) == 0) return;
  Quad q{texture, {pixels[0], pixels[1], pixels[2], pixels[3]}, u0, v0, u1, v1, color, std::nullopt};
  q.aligned = AxisAligned(pixels, u0, v0, u1, v1, texture ? float(texture->width()) : 0, texture ? float(texture->height()) : 0);
  if (q.aligned) {
    const SoftwareRaster::IntRect& d = q.aligned->dst;
    // Nothing of it would show.
    if (d.w <= 0 || d.h <= 0 || d.x >= _width || d.y >= _height || d.x + d.w <= 0 || d.y + d.h <= 0) return;
    if (texture && (q.aligned->src.w <= 0 || q.aligned->src.h <= 0)) return;
  }
  _quads.push_back(q);
}

bool DrawContext::CoversTarget(const Quad& q) const {
  if (!q.aligned || ToByte(q.color.a) != 255) return false;
  const SoftwareRaster::IntRect& d = q.aligned->dst;
  if (d.x > 0 || d.y > 0 || d.x + d.w < _width || d.y + d.h < _height) return false;
  const SoftwareRaster::IntRect& s = q.aligned->src;
  return !q.texture || q.texture->RegionOpaque(s.x, s.y, s.w, s.h);
}

void DrawContext::Finish() {
  size_t first = 0;
  for (size_t i = _quads.size(); i-- > 0;)
    if (CoversTarget(_quads[i])) {
      first = i;
      break;
    }
  for (size_t i = first; i < _quads.size(); ++i) DrawRecorded(_quads[i]);
  _quads.clear();
  if (_sdlPending) SDL_RenderFlush(_renderer);
  _sdlPending = false;
  if (_surface) Stretches().EndFrame();
}

void DrawContext::DrawRecorded(const Quad& q) {
  if (!q.aligned) {
    DrawWithSdl(q.texture, q.pixels, q.u0, q.v0, q.u1, q.v1, q.color);
    _sdlPending = true;
    return;
  }
  // SDL queues its draws: what it was given must land before the pixels are written here.
  if (_sdlPending) SDL_RenderFlush(_renderer);
  _sdlPending = false;
  const SoftwareRaster::Rgba tint{ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
  if (q.texture)
    DrawTextured(_surface, *q.texture, *q.aligned, tint);
  else
    SoftwareRaster::FillRect(PixelsOf(_surface), q.aligned->dst, tint);
  ++_drawCalls;
}

void DrawContext::DrawWithSdl(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1,
                              Color color) {
  SDL_Texture* tex = texture ? texture->ForRenderer(_renderer) : nullptr;
  if (texture && !tex) return;
  const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  const std::optional<AlignedQuad> q =
      AxisAligned(pixels, u0, v0, u1, v1, texture ? float(texture->width()) : 0, texture ? float(texture->height()) : 0);
  // Far larger than the target (a sprite scaled past all measure): SDL's software renderer
  // would stretch it whole into a buffer of its size, so only the part on the target is drawn.
  const bool oversized = q && (q->dst.x < -_width || q->dst.y < -_height || q->dst.x + q->dst.w > 2 * _width ||
                               q->dst.y + q->dst.h > 2 * _height);
  // Axis-aligned quads (nearly all of them) go through the copy path: the renderer stretches
  // those with filtering and faster than it fills triangles.
  if (tex && !_surface && q && !oversized) {
    if (q->dst.w <= 0 || q->dst.h <= 0 || q->src.w <= 0 || q->src.h <= 0) return;
    const SDL_Rect src{q->src.x, q->src.y, q->src.w, q->src.h};
    const SDL_FRect dst{float(q->dst.x), float(q->dst.y), float(q->dst.w), float(q->dst.h)};
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const int flip = (q->mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (q->mirrorY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(_renderer, tex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
    ++_drawCalls;
    return;
  }
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  // Bottom edge of the quad maps to v1, top edge to v0.
  SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  SDL_FPoint at[4];
  for (int i = 0; i < 4; ++i) at[i] = {pixels[i].x, pixels[i].y};
  if (oversized) {
    // Each corner moved onto the target, its texture point moved with it along the edges.
    const double left = pixels[0].x, right = pixels[1].x, bottom = pixels[0].y, top = pixels[3].y;
    for (int i = 0; i < 4; ++i) {
      at[i] = {std::clamp(at[i].x, 0.0f, float(_width)), std::clamp(at[i].y, 0.0f, float(_height))};
      uv[i] = {float(u0 + (u1 - u0) * ((at[i].x - left) / (right - left))),
               float(v1 + (v0 - v1) * ((at[i].y - bottom) / (top - bottom)))};
    }
    if (at[0].x == at[1].x || at[0].y == at[3].y) return;  // wholly off the target
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{at[i], c, uv[i]};
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(_renderer, tex, v, 4, indices, 6);
  ++_drawCalls;
}

std::vector<Renderer*> RendererPass::Collect(const Scene& scene) {
  std::vector<Renderer*> out;
  scene.ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (auto& c : object.components())
      if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->isActiveAndEnabled()) out.push_back(r);
  });
  std::stable_sort(out.begin(), out.end(), [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

int RendererPass::Draw(const Scene& scene, SDL_Renderer* renderer, int widthPixels, int heightPixels) {
  return Draw(scene, renderer, nullptr, widthPixels, heightPixels);
}

int RendererPass::Draw(const Scene& scene, SDL_Renderer* renderer, SDL_Surface* surface, int widthPixels, int heightPixels) {
  const Camera* camera = Camera::main();
  DrawContext context(renderer, surface, camera, widthPixels, heightPixels);
  context.Clear(camera ? camera->backgroundColor : Color::Black());
  if (!camera) {
    context.Finish();
    return 0;
  }
  std::vector<Renderer*> renderers = Collect(scene);
  for (Renderer* r : renderers) r->Draw(context);
  context.Finish();
  return int(renderers.size());
}

}  // namespace Engine
