#pragma once
// Sprite names of the generated glyphs: a set's prefix and the character's suffix. The white
// set is "glyph_0" .. "glyph_9" and named punctuation ("glyph_period", "glyph_comma", ...);
// a styled set named in assets/art/glyphs.json ("score") is "score_0", "score_period", ...
// Empty for a character without a glyph sprite.
#include <string>

namespace Engine::Art {

inline std::string GlyphSuffix(char c) {
  if (c >= '0' && c <= '9') return std::string(1, c);
  switch (c) {
    case '.': return "period";
    case ',': return "comma";
    case ':': return "colon";
    case '+': return "plus";
    case '-': return "minus";
    case 'x': return "x";
    case '/': return "slash";
    case '%': return "percent";
    default: return "";
  }
}

// `set` is the glyph set's name: "glyph" for the white set, "score" for the score digits.
inline std::string GlyphSpriteName(const std::string& set, char c) {
  const std::string suffix = GlyphSuffix(c);
  return suffix.empty() ? suffix : set + "_" + suffix;
}

}  // namespace Engine::Art
