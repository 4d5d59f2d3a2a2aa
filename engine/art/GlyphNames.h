#pragma once
// Sprite names of the generated glyphs: "glyph_0" .. "glyph_9", and named punctuation
// ("glyph_period", "glyph_comma", ...). Empty for a character without a glyph sprite.
#include <string>

namespace Engine::Art {

inline std::string GlyphSpriteName(char c) {
  if (c >= '0' && c <= '9') {
    std::string name = "glyph_";
    name.push_back(c);
    return name;
  }
  switch (c) {
    case '.': return "glyph_period";
    case ',': return "glyph_comma";
    case ':': return "glyph_colon";
    case '+': return "glyph_plus";
    case '-': return "glyph_minus";
    case 'x': return "glyph_x";
    case '/': return "glyph_slash";
    case '%': return "glyph_percent";
    default: return "";
  }
}

}  // namespace Engine::Art
