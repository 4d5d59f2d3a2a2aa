#pragma once
// The backend for tests, tools and CI: fixed frame steps of 1 / Time::targetFrameRate()
// seconds (1/60 when unpaced), no window, no waiting, no GPU. Scripted input is applied at the
// start of each frame; every frame is drawn into an offscreen surface (axis-aligned quads by
// the pass itself, turned ones by SDL's software renderer), which screenshots write as PNG.
// Depends on: Backend, ScriptedInput, RendererPass, SDL2 (+ SDL_image for PNG).
#include <cstdint>

#include "engine/backends/Backend.h"
#include "engine/input/ScriptedInput.h"
#include "engine/Math.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace Engine {

class HeadlessBackend : public Backend {
 public:
  // The largest screen drawn: each side, and the area (an 8K frame). Past these the software
  // renderer's surface and text glyphs outgrow memory and time.
  static constexpr int kMaxSide = 8192;
  static constexpr long long kMaxPixels = 8192LL * 4096;
  static bool SizeAllowed(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
  }

  // A size outside SizeAllowed is brought within it (each side at least 1, then scaled down
  // keeping its shape) and logged as an error.
  HeadlessBackend(int width, int height);
  ~HeadlessBackend() override;
  // A new screen size from the next frame on, as a resized window gives (bounded the same way;
  // the safe area is left as it is).
  void Resize(int width, int height);
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  bool PollEvents(Scene& scene) override;
  void Present(Scene& scene) override;
  float WaitForNextFrame() override;
  bool SaveScreenshot(const std::string& pngPath) override;
  // Makes the next PollEvents report that the app must close (a scripted "quit").
  void RequestQuit() { _quitRequested = true; }

  // The pointer script applied frame by frame.
  ScriptedInput& script() { return _script; }
  // When false, Present skips drawing (engine-only runs and benchmarks).
  void SetDrawing(bool on) { _drawing = on; }

  int width() const { return _width; }
  int height() const { return _height; }
  // The last presented frame; (x, y) in pixels from the top-left. Out of range reads clear.
  Color ReadPixel(int x, int y) const;
  SDL_Surface* surface() const { return _surface; }
  int presentedFrames() const { return _presented; }

 private:
  void CreateSurface();
  void DestroySurface();

  int _width, _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  ScriptedInput _script;
  bool _quitRequested = false;
  bool _drawing = true;
  int _presented = 0;
};

}  // namespace Engine
