#pragma once
// Text rasterised from a font file, for the generators that draw glyphs and word pictures.
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Art {

// Anti-aliased coverage (0..1) of a rendered text, row-major, row 0 at the top. Texts of one
// font share the height and the baseline row.
struct Coverage {
  int w = 0, h = 0;
  std::vector<float> a;
  bool empty() const { return a.empty(); }
  // 0 outside the picture.
  float At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : a[size_t(y * w + x)]; }
  // The w x h part whose top-left pixel is (x0, y0); may reach past the edges (padding).
  Coverage Window(int x0, int y0, int w, int h) const;
};

// The text's coverage as SDL_ttf renders it; empty when it cannot.
Coverage Rasterise(TTF_Font* font, const std::string& text);
// Starts SDL_ttf once for every generator; false (logged) when it cannot start.
bool StartFontRasteriser();
// The font file a parameter file names ("font"), else the bundled bold sans.
std::string FontPath(const nlohmann::json& params);
// The linked SDL_ttf's version ("2.20.1"): a different rasteriser may draw other pixels.
std::string FontRasteriserVersion();

}  // namespace Engine::Art
