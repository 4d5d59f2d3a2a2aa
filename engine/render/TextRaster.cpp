/*
 * Draws the pieces of a finished layout into a texture's memory. RasterizeText reuses or replaces
 * the texture, clears it, renders each piece with SDL_ttf and hands the glyphs to BlitOver for
 * blending, then marks the texture dirty. Pieces pick their colour and boldness from `runs` by
 * index, so pass the same runs the layout was made from.
 */
#include "engine/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace Engine {

namespace {
// Straight-alpha "over" into an RGBA32 surface. SDL's own blend would darken the glyph edges
// on the transparent target (it blends colour with the destination's black).
void BlitOver(SDL_Surface* src, SDL_Surface* dst, int ox, int oy, float alpha) {
  // The conversion guarantees R, G, B, A byte order for the source. The target is written without
  // one, so it must already be RGBA32.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return;
  for (int y = 0; y < s->h; ++y) {
    const int dy = oy + y;
    // Pixels are written directly, so clipping has to be done here; text overflowing its box has
    // offsets outside the target.
    if (dy < 0 || dy >= dst->h) continue;
    const Uint8* srow = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8* drow = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
    for (int x = 0; x < s->w; ++x) {
      const int dx = ox + x;
      if (dx < 0 || dx >= dst->w) continue;
      const Uint8* sp = srow + x * 4;
      Uint8* dp = drow + dx * 4;
      const float sa = sp[3] / 255.0f * alpha, da = dp[3] / 255.0f;
      const float a = sa + da * (1 - sa);
      // Both sides are fully transparent; going on would divide by zero.
      if (a <= 0) continue;
      // Dividing by the result alpha keeps the colour straight. Over an empty target da is 0 and
      // the glyph's colour comes through unchanged, even at faint edges.
      for (int c = 0; c < 3; ++c) dp[c] = Uint8((sp[c] * sa + dp[c] * da * (1 - sa)) / a + 0.5f);
      dp[3] = Uint8(a * 255.0f + 0.5f);
    }
  }
  SDL_FreeSurface(s);
}

Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void RasterizeText(const std::vector<TextRun>& runs, const TextLayoutResult& layout, const std::string& fontPath, int width,
                   int height, std::shared_ptr<Texture>& texture, float scale, float offsetX) {
  width = std::max(1, width);
  height = std::max(1, height);
  // With an unchanged size the same Texture object is kept, and its uploads are refreshed instead
  // of made anew.
  if (!texture || texture->width() != width || texture->height() != height) texture = std::make_shared<Texture>(width, height);
  SDL_Surface* target = texture->surface();
  SDL_FillRect(target, nullptr, 0);
  for (const PlacedText& piece : layout.pieces) {
    if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
    if (piece.run < 0 || size_t(piece.run) >= runs.size()) continue;
    const TextRun& run = runs[size_t(piece.run)];
    const std::string& path = fontPath.empty() ? Font::DefaultPath(run.bold) : fontPath;
    const int pixelSize = scale == 1.0f ? piece.pixelSize : std::max(1, int(std::lround(float(piece.pixelSize) * scale)));
    TTF_Font* font = Font::Get(path, pixelSize);
    if (!font) continue;
    // The glyphs sit on the piece's baseline, wherever the other size puts its ascent.
    const float baseline = (piece.y + piece.ascent) * scale;
    // With scale 2, y 10 and ascent 12 the baseline is at 44; if the larger font's ascent is 23,
    // the glyphs start at 21.
    const float top = scale == 1.0f ? piece.y : baseline - float(TTF_FontAscent(font));
    // Rendered with full alpha because BlitOver applies the run's alpha; passing it here as well
    // would count it twice.
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), 255});
    if (!glyphs) continue;
    BlitOver(glyphs, target, int(std::lround((piece.x + offsetX) * scale)), int(std::lround(top)), run.color.a);
    SDL_FreeSurface(glyphs);
  }
  texture->MarkDirty();
}

}  // namespace Engine
