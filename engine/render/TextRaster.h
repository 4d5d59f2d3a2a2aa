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
void RasterizeText(const std::vector<TextRun>& runs, const TextLayoutResult& layout, const std::string& fontPath, int width,
                   int height, std::shared_ptr<Texture>& texture);

}  // namespace Engine
