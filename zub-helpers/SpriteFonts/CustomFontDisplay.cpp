/*
 * Turns text into a row of positioned sprite renderers. UpdateText builds the pool on first use,
 * hides every pooled renderer, then walks the characters while PlaceGlyph takes the next renderer
 * and moves the pen x. The final x is the width, from which the shift for centre or right
 * alignment follows. Sorting order and tint reach the renderers only through
 * UpdateGlyphDisplaySettings, so a later change to those fields needs another call.
 */
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// The pool comes first, because the settings are written to the renderers in it.
void CustomFontDisplay::Initialize() {
  CreateGlyphPool();
  UpdateGlyphDisplaySettings();
}

void CustomFontDisplay::CreateGlyphPool() {
  _glyphDisplays.clear();
  Engine::Transform& self = transform();
  for (int i = 0; i < std::max(0, maxCharacters); ++i) {
    // With two children present and maxCharacters 5, children 0 and 1 are reused and 2 to 4 are
    // created.
    Engine::GameObject& child = i < self.childCount()
                                    ? self.GetChild(i)->gameObject()
                                    : scene().CreateGameObject("Glyph Display - " + std::to_string(i), &self);
    Engine::SpriteRenderer* renderer = child.GetComponent<Engine::SpriteRenderer>();
    if (!renderer) {
      renderer = &child.AddComponent<Engine::SpriteRenderer>();
      renderer->SetEnabled(false);
    }
    _glyphDisplays.push_back(renderer);
  }
  _poolCreated = true;
}

void CustomFontDisplay::UpdateGlyphDisplaySettings() {
  for (Engine::SpriteRenderer* renderer : _glyphDisplays) {
    renderer->sortingOrder = sortingOrder;
    renderer->color = tint;
  }
}

bool CustomFontDisplay::PlaceGlyph(const CustomGlyph& glyph, size_t& next, float& x) {
  if (next >= _glyphDisplays.size()) return false;
  Engine::SpriteRenderer& renderer = *_glyphDisplays[next++];
  renderer.sprite = glyph.GlyphSprite.Sprite;
  renderer.SetEnabled(true);
  // The glyph spacing is added on both sides of the pivot. With fontSize 2, front and back 0.3 and
  // spacing 0.04, x moves 0.68 to the pivot and 0.68 past it, 1.36 in all.
  x += (glyph.GlyphSprite.CustomFrontKerning + font->DefaultGlyphSpacing) * fontSize;
  renderer.transform().SetLocalPosition({x, 0, 0});
  renderer.transform().SetLocalScale({fontSize, fontSize, fontSize});
  x += (glyph.GlyphSprite.CustomBackKerning + font->DefaultGlyphSpacing) * fontSize;
  return true;
}

void CustomFontDisplay::UpdateText(const std::string& newText) {
  if (!_poolCreated) Initialize();
  text = newText;
  // Hiding all of them first keeps the tail of a longer earlier text from staying visible.
  for (Engine::SpriteRenderer* renderer : _glyphDisplays) renderer->SetEnabled(false);
  float x = 0;
  size_t next = 0;
  std::u32string missing;
  int dropped = 0;
  for (char32_t c : CustomFont::Characters(newText)) {
    if (c == U' ') {
      // Spaces after the first dropped glyph add nothing, so the width covers only what is shown.
      if (!dropped && font) x += font->DefaultSpaceSpacing * fontSize;
      continue;
    }
    const CustomGlyph* glyph = font && c <= 0xFFFF ? font->FindGlyph(char16_t(c)) : nullptr;
    if (!glyph) {
      // Each missing character is noted once per text and takes no width.
      if (missing.find(c) == std::u32string::npos) missing.push_back(c);
    } else if (dropped || !PlaceGlyph(*glyph, next, x)) {
      ++dropped;  // and every glyph after it, so what shows is the text's start
    }
  }
  _width = x;
  // A row 4 wide moves left by 2 when centred and by 4 when right-aligned.
  const float shift = fontAlignment == Alignment::Center ? x / 2 : fontAlignment == Alignment::Right ? x : 0;
  for (size_t i = 0; i < next && shift != 0; ++i) {
    Engine::Transform& t = _glyphDisplays[i]->transform();
    t.SetLocalPosition(t.localPosition() - Engine::Vector3{shift, 0, 0});
  }
  if (newText != _reportedText) ReportProblems(missing, dropped);
  // Stored even when nothing was wrong, so a faulty text is logged again if another text was shown
  // in between.
  _reportedText = newText;
}

void CustomFontDisplay::ReportProblems(const std::u32string& missing, int dropped) {
  if (font && missing.empty() && dropped == 0) return;  // the usual case: a count-up changes text every frame
  const std::string who = "CustomFontDisplay (" + gameObject().name() + "): ";
  if (!font) {
    Engine::Log::Warning(who + "no font; \"" + text + "\" is not shown");
    return;
  }
  for (char32_t c : missing) Engine::Log::Warning(who + "no glyph [" + CustomFont::Utf8(c) + "] in the font; skipped");
  if (dropped > 0)
    Engine::Log::Warning(who + "\"" + text + "\" has " + std::to_string(dropped) + " characters past the pool of " +
                         std::to_string(_glyphDisplays.size()) + "; they are dropped");
}
