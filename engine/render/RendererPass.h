#pragma once
// The one drawing pass both backends share: clears to the main camera's background and draws
// every active renderer of the scene in sorting order through that camera, into whatever target
// the SDL_Renderer has (a window, or a software surface for screenshots).
//
// Into a software surface the pass draws axis-aligned quads itself (SoftwareRaster) and
// leaves only turned ones to SDL. It then records the quads first and draws them at the end:
// nothing under the last opaque quad that covers the whole target is drawn at all.
// Depends on: Scene, Camera, Renderer, Texture, SoftwareRaster, SDL2.
#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class Camera;
class Renderer;
class Scene;
class Texture;

// What a renderer draws with: the target, the camera, and world-space drawing helpers.
class DrawContext {
 public:
  DrawContext(SDL_Renderer* renderer, const Camera* camera, int widthPixels, int heightPixels);
  // Drawing into `surface` (RGBA32, the software renderer's own target): quads are recorded
  // and drawn by Finish, so every texture handed to a draw must live until then.
  DrawContext(SDL_Renderer* renderer, SDL_Surface* surface, const Camera* camera, int widthPixels, int heightPixels);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  int width() const { return _width; }
  int height() const { return _height; }
  // World point -> target pixel (y down, as SDL draws).
  Vector2 WorldToPixel(Vector3 world) const;
  // Target pixels per world unit (vertical).
  float pixelsPerUnit() const;

  // A textured quad with world corners in the order bottom-left, bottom-right, top-right,
  // top-left, and the texture region's normalised corners u0..u1, v0 (top) .. v1 (bottom).
  // `texture` nullptr draws a flat colour.
  void DrawQuad(Texture* texture, const Vector3 (&corners)[4], float u0, float v0, float u1, float v1, Color color);
  // A quad already in target pixels (texts are laid out in pixels).
  void DrawPixelQuad(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1, Color color);

  // An opaque rectangle over the whole target (the pass's clear).
  void Clear(Color color);
  // Draws what was recorded (software surface only) and hands SDL's queue to the target.
  void Finish();

  // Quads drawn so far: with a software surface, recorded ones that Finish did not skip.
  int drawCalls() const { return _drawCalls; }

 private:
  struct Quad;
  void Record(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1, Color color);
  void DrawRecorded(const Quad& quad);
  bool CoversTarget(const Quad& quad) const;
  void DrawWithSdl(Texture* texture, const Vector2 (&pixels)[4], float u0, float v0, float u1, float v1, Color color);

  SDL_Renderer* _renderer;
  SDL_Surface* _surface = nullptr;
  const Camera* _camera;
  int _width, _height;
  int _drawCalls = 0;
  std::vector<Quad> _quads;
  bool _sdlPending = false;
};

class RendererPass {
 public:
  // The renderers Draw would draw, in drawing order (no SDL needed).
  static std::vector<Renderer*> Collect(const Scene& scene);
  // Draws the scene into the renderer's current target of the given size. Returns the number
  // of renderers drawn. With no main camera it clears to black and draws nothing.
  static int Draw(const Scene& scene, SDL_Renderer* renderer, int widthPixels, int heightPixels);
  // The same into the software renderer's own RGBA32 `surface`, drawing axis-aligned quads
  // straight into its pixels.
  static int Draw(const Scene& scene, SDL_Renderer* renderer, SDL_Surface* surface, int widthPixels, int heightPixels);
};

}  // namespace Engine
