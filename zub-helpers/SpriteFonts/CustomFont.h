#pragma once
// A sprite font: a designer-made set of glyph pictures with per-glyph kerning, for the numbers
// on the game screen. Fonts are assets (assets/fonts/NAME.json): load once and share.
//
//   {"glyphSpacing": 0.04, "spaceSpacing": 0.3,
//    "glyphs": [{"glyph": "0", "sprite": "score_0", "front": 0.0, "back": 0.0}, ...]}
//
// Glyph sprites are generated art, looked up by name in GeneratedAssets.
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
};
