#include "engine/render/RendererPass.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, const Camera* camera, int widthPixels, int heightPixels)
    : _renderer(renderer), _camera(camera), _width(widthPixels), _height(heightPixels) {}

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
  if (color.a <= 0.0f) return;
  SDL_Texture* tex = texture ? texture->ForRenderer(_renderer) : nullptr;
  if (texture && !tex) return;
  const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  // Axis-aligned quads (nearly all of them) go through the copy path: the software renderer
  // stretches those with filtering and several times faster than it fills triangles.
  const float eps = 0.01f;
  if (tex && std::fabs(pixels[0].y - pixels[1].y) < eps && std::fabs(pixels[1].x - pixels[2].x) < eps &&
      std::fabs(pixels[2].y - pixels[3].y) < eps && std::fabs(pixels[3].x - pixels[0].x) < eps) {
    const float x0 = std::min(pixels[0].x, pixels[1].x), x1 = std::max(pixels[0].x, pixels[1].x);
    const float y0 = std::min(pixels[0].y, pixels[3].y), y1 = std::max(pixels[0].y, pixels[3].y);
    // Mirrored corners (negative scale) flip the picture.
    const bool mirrorX = (pixels[1].x < pixels[0].x) != (u1 < u0);
    const bool mirrorY = (pixels[3].y > pixels[0].y) != (v1 < v0);
    const float tw = float(texture->width()), th = float(texture->height());
    const SDL_Rect src{int(std::lround(std::min(u0, u1) * tw)), int(std::lround(std::min(v0, v1) * th)),
                       int(std::lround(std::fabs(u1 - u0) * tw)), int(std::lround(std::fabs(v1 - v0) * th))};
    // Edges snapped to whole pixels, so slices of one panel meet without a seam.
    const float sx0 = std::round(x0), sy0 = std::round(y0);
    const SDL_FRect dst{sx0, sy0, std::round(x1) - sx0, std::round(y1) - sy0};
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(_renderer, tex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
    ++_drawCalls;
    return;
  }
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  // Bottom edge of the quad maps to v1, top edge to v0.
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{pixels[i].x, pixels[i].y}, c, uv[i]};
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
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  const Camera* camera = Camera::main();
  Color bg = camera ? camera->backgroundColor : Color::Black();
  SDL_SetRenderDrawColor(renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
  SDL_RenderClear(renderer);
  if (!camera) return 0;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  DrawContext context(renderer, camera, widthPixels, heightPixels);
  std::vector<Renderer*> renderers = Collect(scene);
  for (Renderer* r : renderers) r->Draw(context);
  return int(renderers.size());
}

}  // namespace Engine
