#pragma once
// A sprite font: a designer-made set of glyph pictures with per-glyph kerning, for the numbers
// on the game screen. Fonts are assets (assets/fonts/NAME.json): load once and share.
//
// Glyphs listed one by one (kerning in units of the display's fontSize; a glyph sprite's pivot
// is its centre, so front and back are about half its width each):
//   {"glyphSpacing": 0.04, "spaceSpacing": 0.3,
//    "glyphs": [{"glyph": "0", "sprite": "score_0", "front": 0.3, "back": 0.3}, ...]}
// Or a generated glyph set (assets/art/glyphs.json) named once: each character's sprite is
// "<glyphSet>_<suffix>" (engine/art/GlyphNames.h), its front and back are half the sprite's
// width, plus the optional adjustments in "kerning":
//   {"glyphSet": "score", "characters": "0123456789.,", "glyphSpacing": -0.04,
//    "spaceSpacing": 0.3, "kerning": {"1": {"front": -0.01, "back": -0.01}}}
// "blanks": {".": 0.1} adds characters that take that advance but draw nothing.
// Listed glyphs come before the set's, and the set's before the blanks, so the first wins.
//
// Glyph sprites are generated art, looked up by name in GeneratedAssets; a font holds them as
// they were when it was loaded (Load again after a new GeneratedAssets::Generate).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

struct CustomGlyphSprite {
  const Engine::Sprite* Sprite = nullptr;
  float CustomFrontKerning = 0;
  float CustomBackKerning = 0;
};

struct CustomGlyph {
  char16_t Glyph = 0;
  CustomGlyphSprite GlyphSprite;
};

class CustomFont {
 public:
  std::vector<CustomGlyph> Glyphs;
  float DefaultGlyphSpacing = 0;
  float DefaultSpaceSpacing = 0;

  // The first glyph of `character`; throws std::out_of_range "No glyph [c] in the CustomFont!"
  // when the font has none.
  const CustomGlyph& GetGlyph(char16_t character) const;
  // Nullptr instead of throwing.
  const CustomGlyph* FindGlyph(char16_t character) const;

  // The font named `name` (assets/fonts/<name>.json), loaded once per run and shared. An
  // unreadable asset logs and yields an empty font (every character missing).
  static std::shared_ptr<const CustomFont> Load(const std::string& name);
  // A font from the asset text above; `source` names it in log lines. Glyphs whose sprite is
  // missing are left out (logged); text that is not a font object yields an empty font.
  static std::shared_ptr<CustomFont> Parse(const std::string& json, const std::string& source);

  // The characters of UTF-8 text; each byte of a malformed sequence reads as U+FFFD.
  static std::u32string Characters(const std::string& utf8);
  // A character as UTF-8 (U+FFFD for one that is not a character), for log lines.
  static std::string Utf8(char32_t character);
};
