#pragma once
// Lays a short text out as a row of sprite renderers from a fixed pool of child objects, left,
// centred or right of the object's origin, in units of fontSize. Spaces take no renderer.
// A character the font lacks is logged and skipped; characters past the pool are dropped
// with a log line. Both are logged once for a text, however often it is shown again.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "zub-helpers/SpriteFonts/CustomFont.h"

class CustomFontDisplay : public Engine::Component {
 public:
  enum class Alignment { Left = 0, Center = 1, Right = 2 };

  std::shared_ptr<const CustomFont> font;
  float fontSize = 1.0f;
  Alignment fontAlignment = Alignment::Left;
  int sortingOrder = 0;
  Engine::Color tint = Engine::Color::White();
  int maxCharacters = 15;
  std::string text;

  // Builds the pool and applies sortingOrder and tint.
  void Initialize();
  // Shows `text` (UTF-8), building the pool first when needed.
  void UpdateText(const std::string& text);
  // maxCharacters renderers: the i-th child's renderer (added when it has none), else a new
  // child "Glyph Display - i". Existing children are reused, so calling it again is harmless.
  void CreateGlyphPool();
  // Every pooled renderer gets sortingOrder and the colour tint.
  void UpdateGlyphDisplaySettings();

  // The laid-out width of the last text, in world units before the object's scale.
  float Width() const { return _width; }
  const std::vector<Engine::SpriteRenderer*>& glyphDisplays() const { return _glyphDisplays; }

 private:
  std::vector<Engine::SpriteRenderer*> _glyphDisplays;
  bool _poolCreated = false;
  float _width = 0;
  std::string _reportedText;  // the text whose problems were logged last

  // Shows `glyph` on the next free renderer and advances x; false when the pool is used up.
  bool PlaceGlyph(const CustomGlyph& glyph, size_t& next, float& x);
  void ReportProblems(const std::u32string& missing, int dropped);
};
