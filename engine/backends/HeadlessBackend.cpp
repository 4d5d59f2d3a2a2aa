/*
 * Runs the engine with no window: time advances in fixed steps, a script supplies the input, and
 * the picture lands in a memory surface that can be read or saved. In each turn of the frame loop
 * the step length is asked for first, then input is applied, then the scene is drawn. The bounded
 * size, the surface and its renderer are replaced together, so pixel reads and drawing agree on
 * the dimensions.
 */
#include "engine/backends/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RendererPass.h"
#include "engine/render/Texture.h"
#include "engine/scene/Time.h"

namespace Engine {
namespace {

// The tightest of the two side limits and the area limit sets the scale. For 16384x16384 the sides
// allow 0.5 but the area only about 0.354, giving 5792x5792.
Vector2Int Bounded(int width, int height) {
  long long w = std::max(1, width), h = std::max(1, height);
  if (HeadlessBackend::SizeAllowed(w, h)) return {static_cast<int>(w), static_cast<int>(h)};
  const double scale = std::min({double(HeadlessBackend::kMaxSide) / double(w), double(HeadlessBackend::kMaxSide) / double(h),
                                 std::sqrt(double(HeadlessBackend::kMaxPixels) / (double(w) * double(h)))});
  // A very thin shape can truncate to zero: 100000x1 scales by 0.08192, and the short side is held
  // at 1.
  w = std::max(1LL, static_cast<long long>(double(w) * scale));
  h = std::max(1LL, static_cast<long long>(double(h) * scale));
  // The square root may round up by a pixel.
  while (!HeadlessBackend::SizeAllowed(w, h)) (w > h ? w : h) -= 1;
  Log::Error("HeadlessBackend: a " + std::to_string(width) + "x" + std::to_string(height) + " screen is too large; drawing " +
             std::to_string(w) + "x" + std::to_string(h));
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

HeadlessBackend::HeadlessBackend(int width, int height) {
  const Vector2Int size = Bounded(width, height);
  _width = size.x;
  _height = size.y;
  CreateSurface();
}

HeadlessBackend::~HeadlessBackend() { DestroySurface(); }

void HeadlessBackend::CreateSurface() {
  Screen::SetSize(_width, _height);
  _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
  if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
  // Also reached when the surface failed, since the renderer is then still null; Present does
  // nothing in that state.
  if (!_renderer) Log::Error(std::string("HeadlessBackend: no software renderer: ") + SDL_GetError());
}

void HeadlessBackend::DestroySurface() {
  if (_renderer) {
    // Textures drop what they hold for this renderer while its pointer is still valid.
    Texture::ForgetRendererEverywhere(_renderer);
    SDL_DestroyRenderer(_renderer);
  }
  if (_surface) SDL_FreeSurface(_surface);
  // Cleared so that a failed CreateSurface after a resize is seen as a failure.
  _renderer = nullptr;
  _surface = nullptr;
}

void HeadlessBackend::Resize(int width, int height) {
  const Vector2Int size = Bounded(width, height);
  if (size.x == _width && size.y == _height) return;
  DestroySurface();
  _width = size.x;
  _height = size.y;
  CreateSurface();
}

bool HeadlessBackend::PollEvents(Scene&) {
  Input::BeginFrame();
  // Polling comes before the scene steps, hence the script is asked for the coming frame.
  _script.ApplyDue(Time::frameCount() + 1);
  return !_quitRequested;
}

void HeadlessBackend::Present(Scene& scene) {
  if (!_drawing || !_renderer) return;
  RendererPass::Draw(scene, _renderer, _surface, _width, _height);
  SDL_RenderPresent(_renderer);
  ++_presented;
}

float HeadlessBackend::WaitForNextFrame() {
  int fps = Time::targetFrameRate();
  return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

Color HeadlessBackend::ReadPixel(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  // RGBA32 means bytes in R, G, B, A order on either endianness; rows are pitch bytes apart, which
  // may exceed width * 4.
  const auto* p = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch + x * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool HeadlessBackend::SaveScreenshot(const std::string& pngPath) {
  if (!_surface) {
    Log::Error("screenshot " + pngPath + " not written: no frame surface");
    return false;
  }
  if (_presented == 0) Log::Warning("screenshot " + pngPath + ": no frame was drawn yet");
  if (IMG_SavePNG(_surface, pngPath.c_str()) != 0) {
    Log::Error("screenshot " + pngPath + " not written: " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace Engine
