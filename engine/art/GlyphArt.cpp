// Digit and punctuation sprites for sprite fonts, rasterised from a system font with a dark
// outline so they stay readable over any background. White: renderers tint them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/art/ArtParts.h"
#include "engine/art/Canvas.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/art/GlyphNames.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

std::string GlyphFontPath(const nlohmann::json& p) {
  return p.value("font", std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
}

std::string GlyphRasteriserVersion() {
  const SDL_version* v = TTF_Linked_Version();
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

void GenerateGlyphs(const nlohmann::json& p, GeneratedAssets& out) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("art: SDL_ttf: ") + TTF_GetError());
    return;
  }
  const std::string fontPath = GlyphFontPath(p);
  const int pt = IntParam(p, "pointSize", 72);
  const int outline = IntParam(p, "outline", 3);
  const float ppu = FloatParam(p, "pixelsPerUnit", 96);
  const Color outlineColor = ColorParam(p, "outlineColor", "#00000080");
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pt);
  if (!font) {
    Log::Error("art: cannot open font " + fontPath + ": " + TTF_GetError());
    return;
  }
  const std::string chars = p.value("characters", std::string("0123456789"));
  for (char ch : chars) {
    const std::string name = GlyphSpriteName(ch);
    if (name.empty()) continue;
    const char text[2] = {ch, 0};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!raw) continue;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) continue;
    const int pad = outline + 1;
    Canvas c(s->w + 2 * pad, s->h + 2 * pad);
    auto alphaAt = [&](int x, int y) -> float {
      if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
      return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] / 255.0f;
    };
    // Outline: the glyph's coverage dilated by a disc of radius `outline`.
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        float a = 0;
        for (int dy = -outline; dy <= outline; ++dy)
          for (int dx = -outline; dx <= outline; ++dx)
            if (dx * dx + dy * dy <= outline * outline) a = std::max(a, alphaAt(x - pad + dx, y - pad + dy));
        Color k = outlineColor;
        k.a *= a;
        c.Over(x, y, k);
        c.Over(x, y, Color(1, 1, 1, alphaAt(x - pad, y - pad)));
      }
    SDL_FreeSurface(s);
    out.AddSprite(name, std::make_unique<Sprite>(name, c.ToTexture(), ppu));
  }
  TTF_CloseFont(font);
}

}  // namespace Engine::Art
