/*
 * Builds fonts from JSON text: lists that pair a 16-bit character with a sprite and its front and
 * back spacing. Load checks the name, reads the file under a size limit and passes the text to
 * Parse, which appends listed glyphs, then a generated set, then blanks. Unusable entries are
 * logged and skipped, so a caller may get a font with few glyphs or none. Fonts are cached by path
 * and hold raw sprite pointers, which Load compares with the current assets before it reuses a
 * font.
 */
#include "zub-helpers/SpriteFonts/CustomFont.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Utf8.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/art/GlyphNames.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"

namespace {

constexpr size_t kMaxFontBytes = 256 * 1024;

void Warn(const std::string& source, const std::string& what) {
  Engine::Log::Warning("CustomFont " + source + ": " + what);
}

// One character of a one-character text ("0"); 0 when it is not exactly one 16-bit character.
char16_t SingleCharacter(const nlohmann::json& j) {
  if (!j.is_string()) return 0;
  const std::u32string c = CustomFont::Characters(j.get<std::string>());
  // U+FFFD is refused because decoding yields it for malformed bytes, and a broken entry must not
  // become a glyph.
  return c.size() == 1 && c[0] <= 0xFFFF && c[0] != Engine::Utf8::kReplacement ? char16_t(c[0]) : 0;
}

// Accepts a JSON value that is not an object and returns the fallback; AddSetGlyphs relies on this
// for characters without kerning.
float Number(const nlohmann::json& j, const char* key, float fallback = 0) {
  return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

const Engine::Sprite* SpriteOrWarn(const std::string& name, const std::string& source) {
  const Engine::Sprite* sprite = Engine::GeneratedAssets::Shared().GetSprite(name);
  if (!sprite) Warn(source, "no sprite \"" + name + "\"; its glyph is left out");
  return sprite;
}

void AddListedGlyphs(const nlohmann::json& list, CustomFont& font, const std::string& source) {
  for (const nlohmann::json& g : list) {
    const char16_t c = g.is_object() && g.contains("glyph") ? SingleCharacter(g["glyph"]) : 0;
    // The test of c comes first: it is 0 when g is not an object, so the key lookups run on
    // objects only.
    if (!c || !g.contains("sprite") || !g["sprite"].is_string()) {
      Warn(source, "a glyph entry needs one \"glyph\" character and a \"sprite\" name: " + g.dump());
      continue;
    }
    if (const Engine::Sprite* sprite = SpriteOrWarn(g["sprite"].get<std::string>(), source))
      font.Glyphs.push_back({c, {sprite, Number(g, "front"), Number(g, "back")}});
  }
}

// A generated set: the sprite's width is the glyph's advance, shared out evenly either side of
// its centred pivot.
void AddSetGlyphs(const std::string& set, const nlohmann::json& doc, CustomFont& font, const std::string& source) {
  const nlohmann::json kerning = doc.contains("kerning") && doc["kerning"].is_object() ? doc["kerning"] : nlohmann::json();
  const std::string chars = doc.contains("characters") && doc["characters"].is_string()
                                ? doc["characters"].get<std::string>() : std::string("0123456789");
  for (char ch : chars) {
    const std::string name = Engine::Art::GlyphSpriteName(set, ch);
    if (name.empty()) {
      Warn(source, "the glyph set has no picture for [" + std::string(1, ch) + "]");
      continue;
    }
    const Engine::Sprite* sprite = SpriteOrWarn(name, source);
    if (!sprite) continue;
    // A sprite 0.6 wide gives 0.3 on each side; a kerning "front" of -0.01 then makes the front
    // 0.29.
    const float half = sprite->size().x / 2;
    // The key is checked before the lookup because operator[] on a const JSON object requires it
    // to exist.
    const nlohmann::json adjust = kerning.is_object() && kerning.contains(std::string(1, ch)) ? kerning[std::string(1, ch)]
                                                                                              : nlohmann::json();
    // Without the unsigned step, a byte such as 0xE9 would widen to 0xFFE9 where char is signed.
    font.Glyphs.push_back({char16_t(static_cast<unsigned char>(ch)),
                           {sprite, half + Number(adjust, "front"), half + Number(adjust, "back")}});
  }
}

// Characters that take room but draw nothing ("blanks": {".": 0.1}): the score's framing dots.
void AddBlankGlyphs(const nlohmann::json& blanks, CustomFont& font, const std::string& source) {
  for (const auto& [text, advance] : blanks.items()) {
    // The key arrives as a plain string and is wrapped in a JSON value to pass the same check as a
    // listed glyph.
    const char16_t c = SingleCharacter(nlohmann::json(text));
    if (!c || !advance.is_number()) {
      Warn(source, "a blank needs one character and its advance: \"" + text + "\"");
      continue;
    }
    const float half = advance.get<float>() / 2;
    // The null sprite still counts as a found glyph, so the display spends a pooled renderer on
    // it. An advance of 0.1 becomes 0.05 on each side.
    font.Glyphs.push_back({c, {nullptr, half, half}});
  }
}

// Kept with the sprites a font was made from, to notice a regeneration that replaced them.
struct LoadedFont {
  std::shared_ptr<const CustomFont> font;
  std::vector<std::pair<std::string, const Engine::Sprite*>> sprites;
  // Looks each sprite up again by name and compares addresses, so a replaced or vanished sprite
  // makes the font stale. A font without sprites is always current, which means an empty font from
  // a failed read stays cached and is not retried.
  bool Current() const {
    for (const auto& [name, sprite] : sprites)
      if (Engine::GeneratedAssets::Shared().GetSprite(name) != sprite) return false;
    return true;
  }
};

// Load builds a path from the name, so dots and separators are refused: "score_2" passes, "a/b"
// does not.
bool IsAssetName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

// Scans from the front, so the earliest entry for a repeated character wins. The pointer leads
// into Glyphs and is invalid once that vector reallocates.
const CustomGlyph* CustomFont::FindGlyph(char16_t character) const {
  for (const CustomGlyph& glyph : Glyphs)
    if (glyph.Glyph == character) return &glyph;
  return nullptr;
}

const CustomGlyph& CustomFont::GetGlyph(char16_t character) const {
  if (const CustomGlyph* glyph = FindGlyph(character)) return *glyph;
  throw std::out_of_range("No glyph [" + Utf8(character) + "] in the CustomFont!");
}

std::shared_ptr<CustomFont> CustomFont::Parse(const std::string& json, const std::string& source) {
  auto font = std::make_shared<CustomFont>();
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Warn(source, "not a font (a JSON object); the font is empty");
    return font;
  }
  font->DefaultGlyphSpacing = Number(doc, "glyphSpacing");
  font->DefaultSpaceSpacing = Number(doc, "spaceSpacing");
  if (doc.contains("glyphs") && doc["glyphs"].is_array()) AddListedGlyphs(doc["glyphs"], *font, source);
  if (doc.contains("glyphSet") && doc["glyphSet"].is_string())
    AddSetGlyphs(doc["glyphSet"].get<std::string>(), doc, *font, source);
  if (doc.contains("blanks") && doc["blanks"].is_object()) AddBlankGlyphs(doc["blanks"], *font, source);
  if (font->Glyphs.empty()) Warn(source, "no glyphs");
  return font;
}

std::shared_ptr<const CustomFont> CustomFont::Load(const std::string& name) {
  auto& assets = Engine::GeneratedAssets::Shared();
  assets.EnsureGenerated();
  const std::string path = assets.assetsDir() + "/fonts/" + name + ".json";
  static std::map<std::string, LoadedFont> loaded;
  LoadedFont& slot = loaded[path];
  if (slot.font && slot.Current()) return slot.font;
  std::shared_ptr<CustomFont> font;
  std::string text, error;
  // This test runs before the read, so a refused name never reaches the file system.
  if (!IsAssetName(name)) {
    Warn("\"" + name + "\"", "a font name is letters, digits, '_' and '-'; the font is empty");
    font = std::make_shared<CustomFont>();
  } else if (!Engine::ReadFileBounded(path, kMaxFontBytes, text, error)) {
    Warn(name, error + "; the font is empty");
    font = std::make_shared<CustomFont>();
  } else {
    font = Parse(text, name);
  }
  // Records the new font's sprites for the next Current() check; blanks have none to compare.
  // Callers still holding the previous font keep that object alive through their own pointer.
  slot.sprites.clear();
  for (const CustomGlyph& g : font->Glyphs)
    if (g.GlyphSprite.Sprite) slot.sprites.emplace_back(g.GlyphSprite.Sprite->name(), g.GlyphSprite.Sprite);
  slot.font = std::move(font);
  return slot.font;
}

std::u32string CustomFont::Characters(const std::string& utf8) {
  std::u32string out;
  // Decode must move i past the bytes it consumed, as the loop has no step of its own.
  for (size_t i = 0; i < utf8.size();) out.push_back(Engine::Utf8::Decode(utf8, i));
  return out;
}

std::string CustomFont::Utf8(char32_t c) { return Engine::Utf8::Encode(c); }
