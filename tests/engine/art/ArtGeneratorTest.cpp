// The art generator's inputs: the cache fingerprint follows every font file the text art is
// drawn from, and a malformed [x, y] parameter keeps its default.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/ArtGenerator.h"
#include "engine/art/ArtParts.h"
#include "engine/art/DistanceField.h"
#include "engine/art/TextRaster.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

namespace {

using Engine::Art::ArtGenerator;
using TestSupport::TempDir;

// An assets folder whose glyphs and labels name the given font files.
class FontAssets {
 public:
  // Only the JSON files are written here, each holding the path of its font. The fonts themselves
  // do not exist until SetFont writes them, so a test sets them before it asks for a fingerprint.
  FontAssets(const std::string& glyphFont, const std::string& labelFont) {
    std::filesystem::create_directories(_dir.path() / "art");
    _dir.write("art/glyphs.json", nlohmann::json{{"font", _dir.file(glyphFont)}}.dump());
    _dir.write("art/labels.json", nlohmann::json{{"font", _dir.file(labelFont)}}.dump());
  }
  void SetFont(const std::string& name, const std::string& bytes) const { _dir.write(name, bytes); }
  // A new generator is built for each call, so nothing an earlier one remembered can hide a
  // changed file.
  uint64_t Fingerprint() const { return ArtGenerator(_dir.path().string()).Fingerprint(); }

 private:
  TempDir _dir;
};

TEST(ArtGenerator, TheFingerprintFollowsEachFontFile) {
  const TestSupport::LogLines logs;  // the missing block, board and ui files warn
  const FontAssets separate("glyphs.ttf", "labels.ttf");
  separate.SetFont("glyphs.ttf", "glyph font");
  separate.SetFont("labels.ttf", "label font");
  // One file changes between each two fingerprints, and each result is compared with the one just
  // before it. A fingerprint that followed only one of the fonts would fail one of the two checks.
  const uint64_t before = separate.Fingerprint();
  separate.SetFont("glyphs.ttf", "glyph font, new hinting");
  const uint64_t glyphChanged = separate.Fingerprint();
  separate.SetFont("labels.ttf", "label font, new hinting");
  const uint64_t labelChanged = separate.Fingerprint();
  EXPECT_NE(glyphChanged, before);
  EXPECT_NE(labelChanged, glyphChanged);

  const FontAssets shared("one.ttf", "one.ttf");
  shared.SetFont("one.ttf", "shared font");
  const uint64_t sharedBefore = shared.Fingerprint();
  // Asking twice without a write must give the same value; otherwise the difference expected below
  // could come from chance and not from the new bytes.
  EXPECT_EQ(shared.Fingerprint(), sharedBefore);
  shared.SetFont("one.ttf", "shared font, new hinting");
  EXPECT_NE(shared.Fingerprint(), sharedBefore);
}

TEST(ArtParams, Vector2ParamTakesOnlyAPairOfNumbers) {
  // No accepted case uses 7 or -7, so a pair taken by half shows up: [1, null] read as (1, -7)
  // would fail on x.
  const Engine::Vector2 fallback{7, -7};
  const struct {
    const char* json;
    float x, y;
  } cases[] = {
      {R"({"v": [3, -4]})", 3, -4},
      {R"({"v": [1.5, 0.25]})", 1.5f, 0.25f},
      {R"({"v": [1, 2, 3]})", 7, -7},
      {R"({"v": [1]})", 7, -7},
      {R"({"v": ["1", 2]})", 7, -7},
      {R"({"v": [1, null]})", 7, -7},
      {R"({"v": 4})", 7, -7},
      {R"({"v": {"x": 1, "y": 2}})", 7, -7},
      {R"({"w": [1, 2]})", 7, -7},
      {R"([[1, 2]])", 7, -7},
  };
  for (const auto& c : cases) {
    const Engine::Vector2 v = Engine::Art::Vector2Param(nlohmann::json::parse(c.json), "v", fallback);
    EXPECT_EQ(v.x, c.x) << c.json;
    EXPECT_EQ(v.y, c.y) << c.json;
  }
}

TEST(TextRaster, AWindowPadsWithNothingAndTheMaskStartsAtHalfCoverage) {
  Engine::Art::Coverage text;
  text.w = 3;
  text.h = 1;
  text.a = {0.25f, 0.49f, 0.5f};
  // The window starts one column left of the text and is six wide, covering columns -1 to 4. The
  // text fills columns 0 to 2, which leaves one zero before it and two after.
  const Engine::Art::Coverage padded = text.Window(-1, 0, 6, 1);
  EXPECT_EQ(padded.a, (std::vector<float>{0, 0.25f, 0.49f, 0.5f, 0, 0}));
  // Only 0.5, at index 3, counts as covered, so the distances count down to 0 there and up again.
  // The 0.49 beside it is already outside, at distance 1.
  EXPECT_EQ(Engine::Art::DistanceToMask(padded.a, 6, 1), (std::vector<float>{3, 2, 1, 0, 1, 2}));
  for (float d : Engine::Art::DistanceToMask({0, 0, 0.2f, 0}, 2, 2)) EXPECT_GT(d, 1e3f) << "nothing covered by half";
}

TEST(TextRaster, ABadFontEntryFallsBackToTheBundledFont) {
  const std::string bundled = Engine::Art::FontPath(nlohmann::json::object());
  EXPECT_FALSE(bundled.empty());
  EXPECT_EQ(Engine::Art::FontPath(nlohmann::json{{"font", "/fonts/a.ttf"}}), "/fonts/a.ttf");
  EXPECT_EQ(Engine::Art::FontPath(nlohmann::json{{"font", 3}}), bundled) << "a number must not throw";
}

}  // namespace
