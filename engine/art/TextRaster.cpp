/*
 * Turns text into a grid of alpha values through SDL_ttf. StartFontRasteriser comes first, since
 * SDL_ttf opens no font before it is initialised; the opened font then goes to Rasterise, whose
 * result Window cuts or pads.
 */
#include "engine/art/TextRaster.h"

#include <SDL.h>

#include "engine/platform/Log.h"

namespace Engine::Art {

Coverage Coverage::Window(int x0, int y0, int width, int height) const {
  Coverage c;
  c.w = width;
  c.h = height;
  c.a.resize(size_t(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.a[size_t(y * width + x)] = At(x + x0, y + y0);
  return c;
}

Coverage Rasterise(TTF_Font* font, const std::string& text) {
  Coverage c;
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) return c;
  // A fixed RGBA byte order puts alpha at byte 3 of each pixel on any platform, which the loop
  // below relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return c;
  c.w = s->w;
  c.h = s->h;
  c.a.resize(size_t(c.w * c.h));
  for (int y = 0; y < c.h; ++y) {
    // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < c.w; ++x) c.a[size_t(y * c.w + x)] = row[x * 4 + 3] / 255.0f;
  }
  SDL_FreeSurface(s);
  return c;
}

bool StartFontRasteriser() {
  // TTF_Init is skipped when SDL_ttf already runs, so repeated calls do not raise its init count.
  if (TTF_WasInit() || TTF_Init() == 0) return true;
  Log::Error(std::string("art: SDL_ttf: ") + TTF_GetError());
  return false;
}

std::string FontPath(const nlohmann::json& p) {
  if (p.is_object() && p.contains("font") && p["font"].is_string()) return p["font"].get<std::string>();
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::string FontRasteriserVersion() {
  const SDL_version* v = TTF_Linked_Version();
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

}  // namespace Engine::Art
