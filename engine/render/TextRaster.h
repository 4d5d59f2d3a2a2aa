#pragma once
// Laid-out text into pixels: the one rasteriser of the world's text renderer and the UI text.
// Depends on: TextLayout, Font, Texture, SDL_ttf.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace Engine {

// Draws `layout` (made from `runs`) into `texture`, which is (re)made at width x height pixels
// (at least 1 x 1) when it has another size, and cleared first. Glyphs keep their run's colour
// with straight alpha; `fontPath` empty means DejaVu Sans (bold for bold runs).
// With `scale` the layout is drawn that much larger: each piece's position scaled, its glyphs
// at the scaled pixel size on the scaled baseline, the layout's lines kept as they are (a
// layout made again at another size may break its lines elsewhere). `offsetX` (layout pixels)
// moves every piece sideways.
void RasterizeText(const std::vector<TextRun>& runs, const TextLayoutResult& layout, const std::string& fontPath, int width,
                   int height, std::shared_ptr<Texture>& texture, float scale = 1.0f, float offsetX = 0.0f);

}  // namespace Engine
