// Sprite fonts: glyph lookup, the font assets, and the display's layout, pool and problems.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/art/GeneratedAssets.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"
#include "support/LogLines.h"
#include "zub-helpers/SpriteFonts/CustomFont.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace {

using Align = CustomFontDisplay::Alignment;

// A blank picture `widthPx` wide at 10 pixels a unit, registered under `name`.
const Engine::Sprite* Register(const std::string& name, int widthPx) {
  // Ten pixels make a unit, so 4 pixels are 0.4 wide. The store takes ownership, so the returned
  // pointer is borrowed.
  Engine::GeneratedAssets::Shared().AddSprite(name,
                                              std::make_unique<Engine::Sprite>(name, std::make_shared<Engine::Texture>(widthPx, 10), 10.0f));
  return Engine::GeneratedAssets::Shared().GetSprite(name);
}

// '1' and '2' with the given kerning, and the spacings.
std::shared_ptr<CustomFont> TwoGlyphFont(float spacing, float space, float front1 = 0, float back1 = 0) {
  auto font = std::make_shared<CustomFont>();
  // Kerning is given outright, not derived from the sprites, so their widths of 0.4 and 0.6 play
  // no part in the expected positions.
  font->Glyphs = {{u'1', {Register("test_one", 4), front1, back1}}, {u'2', {Register("test_two", 6), 0, 0}}};
  font->DefaultGlyphSpacing = spacing;
  font->DefaultSpaceSpacing = space;
  return font;
}

class SpriteFontTest : public TestSupport::EngineTest {
 protected:
  // Font and pool size are set before the first UpdateText, which already works with a pool of
  // maxCharacters renderers; tests using this helper don't call Initialize.
  CustomFontDisplay& Display(std::shared_ptr<const CustomFont> font, int maxCharacters = 15) {
    auto& d = scene.CreateGameObject("Score").AddComponent<CustomFontDisplay>();
    d.font = std::move(font);
    d.maxCharacters = maxCharacters;
    return d;
  }
  // Local x of every shown glyph, in pool order.
  static std::vector<float> ShownX(const CustomFontDisplay& d) {
    std::vector<float> xs;
    for (Engine::SpriteRenderer* r : d.glyphDisplays())
      if (r->enabled()) xs.push_back(r->transform().localPosition().x);
    return xs;
  }
  static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
    // A fatal assertion leaves just this helper, not the calling test. It keeps the loop from
    // indexing past the shorter list when the sizes differ.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "glyph " << i;
  }
  TestSupport::LogLines logs;
};

// front1 and back1 kern '1' alone; `width` is the whole advance, outer spacing included.
struct LayoutCase {
  const char* name;
  std::string text;
  float spacing, space, size, front1, back1;
  Align alignment;
  std::vector<float> xs;
  float width;
};
// gtest calls this to show the case's name in place of raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SpriteFontLayout : public SpriteFontTest, public ::testing::WithParamInterface<LayoutCase> {};

// The expected layout moves a cursor: a glyph sits at cursor + spacing + front kerning, and the
// cursor then goes on by back kerning + spacing; a space adds its own amount. The sums are scaled
// by the font size, then shifted left by half the width for Center and the full width for Right.
TEST_P(SpriteFontLayout, PlacesEachGlyphAfterItsKerningAndSpacing) {
  const LayoutCase& c = GetParam();
  CustomFontDisplay& d = Display(TwoGlyphFont(c.spacing, c.space, c.front1, c.back1));
  d.fontSize = c.size;
  d.fontAlignment = c.alignment;
  d.UpdateText(c.text);
  ExpectNear(ShownX(d), c.xs);
  EXPECT_NEAR(d.Width(), c.width, 1e-5f);
  for (Engine::SpriteRenderer* r : d.glyphDisplays())
    if (r->enabled()) EXPECT_EQ(r->transform().localScale(), (Engine::Vector3{c.size, c.size, c.size}));
  // A space takes no renderer, so renderer 0 holds the first digit even for " 12".
  EXPECT_EQ(d.glyphDisplays()[0]->sprite->name(), c.text.find('1') < c.text.find('2') ? "test_one" : "test_two");
  // The font has no entry for a space, so a space must not count as missing.
  EXPECT_TRUE(logs.Problems().empty()) << logs.All();
}

// Worked for "Kerning", text "121": the first '1' is at 0.1 + 0.2 = 0.3 and leaves the cursor at
// 0.3 + 0.3 + 0.1 = 0.7; '2' is at 0.8 and leaves 0.9; the last '1' is at 0.9 + 0.1 + 0.2 = 1.2,
// and the width is 1.2 + 0.3 + 0.1 = 1.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFontLayout,
    ::testing::Values(LayoutCase{"LeftTwelve", "12", 0.1f, 0.5f, 1, 0, 0, Align::Left, {0.1f, 0.3f}, 0.4f},
                      LayoutCase{"CentredTwelve", "12", 0.1f, 0.5f, 1, 0, 0, Align::Center, {-0.1f, 0.1f}, 0.4f},
                      LayoutCase{"RightTwelve", "12", 0.1f, 0.5f, 1, 0, 0, Align::Right, {-0.3f, -0.1f}, 0.4f},
                      LayoutCase{"LeadingSpace", " 12", 0.1f, 0.5f, 1, 0, 0, Align::Left, {0.6f, 0.8f}, 0.9f},
                      LayoutCase{"InnerSpaceCentred", "1 2", 0.1f, 0.5f, 1, 0, 0, Align::Center, {-0.35f, 0.35f}, 0.9f},
                      LayoutCase{"DoubleSize", "12", 0.1f, 0.5f, 2, 0, 0, Align::Left, {0.2f, 0.6f}, 0.8f},
                      LayoutCase{"Kerning", "121", 0.1f, 0.5f, 1, 0.2f, 0.3f, Align::Left, {0.3f, 0.8f, 1.2f}, 1.6f},
                      LayoutCase{"KerningHalfSize", "21", 0, 0.5f, 0.5f, 0.2f, 0.4f, Align::Right, {-0.3f, -0.2f}, 0.3f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteFontTest, TextPastThePoolDropsItsTailAndLogsOncePerText) {
  CustomFontDisplay& d = Display(TwoGlyphFont(0.1f, 0.5f), 3);
  // The three renderers go to '1', '2' and the next '1', so the last "21" is dropped. The third
  // glyph sits at 0.4 + 0.5 + 0.1 = 1.0, and the width ends 0.1 later.
  d.UpdateText("12 121");
  ExpectNear(ShownX(d), {0.1f, 0.3f, 1.0f});
  EXPECT_NEAR(d.Width(), 1.1f, 1e-5f) << "the dropped tail takes no room";
  EXPECT_EQ(logs.ProblemsMentioning("\"12 121\" has 2 characters past the pool of 3"), 1) << logs.All();
  d.UpdateText("12 121");
  d.UpdateText("12 121");
  EXPECT_EQ(logs.Problems().size(), 1u) << "the same text again logs nothing: " << logs.All();
  d.UpdateText("1212");
  EXPECT_EQ(logs.ProblemsMentioning("\"1212\" has 1 characters past the pool of 3"), 1) << logs.All();
}

TEST_F(SpriteFontTest, AMissingCharacterIsSkippedAndLoggedOncePerText) {
  CustomFontDisplay& d = Display(TwoGlyphFont(0.1f, 0.5f));
  // Missing characters take no room: '1' and '2' land where "12" would put them. '?' stands twice
  // in the text but is reported once, and U+1F600 is reported as one whole character, not as two
  // surrogate halves.
  d.UpdateText("1?2?\xF0\x9F\x98\x80");  // and a character beyond 16 bits
  ExpectNear(ShownX(d), {0.1f, 0.3f});
  EXPECT_NEAR(d.Width(), 0.4f, 1e-5f);
  EXPECT_EQ(logs.ProblemsMentioning("no glyph [?]"), 1) << logs.All();
  EXPECT_EQ(logs.ProblemsMentioning("no glyph [\xF0\x9F\x98\x80]"), 1) << logs.All();
  for (int frame = 0; frame < 5; ++frame) d.UpdateText("1?2?\xF0\x9F\x98\x80");
  EXPECT_EQ(logs.Problems().size(), 2u) << logs.All();
  d.UpdateText("?");
  EXPECT_EQ(logs.ProblemsMentioning("no glyph [?]"), 2) << "a new text is reported again";
  EXPECT_TRUE(ShownX(d).empty());
}

TEST_F(SpriteFontTest, WithoutAFontNothingShowsAndThatIsLoggedOnce) {
  CustomFontDisplay& d = Display(nullptr);
  d.UpdateText("1 2");
  d.UpdateText("1 2");
  EXPECT_TRUE(ShownX(d).empty());
  EXPECT_EQ(d.Width(), 0);
  EXPECT_EQ(logs.ProblemsMentioning("no font"), 1) << logs.All();
}

TEST_F(SpriteFontTest, GetGlyphFindsTheFirstMatchOrThrowsItsMessage) {
  auto font = TwoGlyphFont(0, 0);
  // Lookup goes by list order, so this later '1' with its other sprite stays hidden.
  font->Glyphs.push_back({u'1', {Register("test_two", 6), 9, 9}});
  EXPECT_EQ(font->GetGlyph(u'1').GlyphSprite.Sprite->name(), "test_one");
  EXPECT_EQ(font->FindGlyph(u'7'), nullptr);
  // EXPECT_THROW can't check the message, so the exception is caught by hand; ADD_FAILURE covers
  // the case in which GetGlyph returns.
  try {
    font->GetGlyph(u'7');
    ADD_FAILURE() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "No glyph [7] in the CustomFont!");
  }
  EXPECT_THROW(font->GetGlyph(u'\u00E9'), std::out_of_range);
}

// The pool of four is filled from the owner's children in child order: the first brings its own
// renderer, the second is given one, and two new children, named by their pool index, make up the
// rest.
TEST_F(SpriteFontTest, ThePoolReusesChildrenAndAddsTheRestByName) {
  Engine::GameObject& owner = scene.CreateGameObject("Best");
  Engine::GameObject& withRenderer = scene.CreateGameObject("Mine", &owner.transform());
  auto& existing = withRenderer.AddComponent<Engine::SpriteRenderer>();
  Engine::GameObject& bare = scene.CreateGameObject("Bare", &owner.transform());
  auto& d = owner.AddComponent<CustomFontDisplay>();
  d.maxCharacters = 4;
  d.sortingOrder = 7;
  d.tint = Engine::Color(1, 0.5f, 0, 1);
  d.Initialize();
  ASSERT_EQ(d.glyphDisplays().size(), 4u);
  EXPECT_EQ(d.glyphDisplays()[0], &existing);
  EXPECT_EQ(d.glyphDisplays()[1], bare.GetComponent<Engine::SpriteRenderer>());
  EXPECT_EQ(owner.transform().GetChild(2)->gameObject().name(), "Glyph Display - 2");
  EXPECT_EQ(owner.transform().GetChild(3)->gameObject().name(), "Glyph Display - 3");
  for (Engine::SpriteRenderer* r : d.glyphDisplays()) {
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_EQ(r->color, d.tint);
  }
  // Building again finds the four children already there, so none is added and index 3 still
  // belongs to the fourth child.
  d.CreateGlyphPool();
  EXPECT_EQ(owner.transform().childCount(), 4) << "a second pool is made of the same children";
  EXPECT_EQ(d.glyphDisplays()[3], owner.transform().GetChild(3)->gameObject().GetComponent<Engine::SpriteRenderer>());
}

TEST_F(SpriteFontTest, AShorterTextHidesTheRenderersItNoLongerUses) {
  CustomFontDisplay& d = Display(TwoGlyphFont(0.1f, 0.5f), 5);
  d.UpdateText("1212");
  EXPECT_EQ(ShownX(d).size(), 4u);
  // The new alignment takes effect at the next UpdateText. The width is 0.4, so Center moves 0.1
  // and 0.3 by -0.2.
  d.fontAlignment = Align::Center;
  d.UpdateText("21");
  ExpectNear(ShownX(d), {-0.1f, 0.1f});
  // These renderers stay in the pool but must be disabled, or the tail of "1212" would remain on
  // screen.
  for (size_t i = 2; i < d.glyphDisplays().size(); ++i) EXPECT_FALSE(d.glyphDisplays()[i]->enabled()) << i;
  EXPECT_EQ(d.glyphDisplays()[0]->sprite->name(), "test_two");
  d.UpdateText("");
  EXPECT_TRUE(ShownX(d).empty());
  EXPECT_EQ(d.Width(), 0);
}

// Each byte that is not part of a valid sequence becomes its own U+FFFD, so two bad bytes give
// two, and the '1' after 0xFF survives. That literal is split in two because a hex escape would
// otherwise take in the '1' as a digit.
TEST(CustomFontText, Utf8DecodesCharactersAndReplacesMalformedBytes) {
  struct Case {
    std::string utf8;
    std::u32string chars;
  } cases[] = {{"a\xC3\xA9\xE2\x82\xAC", U"a\u00E9\u20AC"},
               {"\xF0\x9F\x98\x80", U"\U0001F600"},
               {"\xFF" "1", U"\uFFFD1"},
               {"\xC0\xAF", U"\uFFFD\uFFFD"},         // overlong '/'
               {"\xE2\x82", U"\uFFFD\uFFFD"},         // cut short
               {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}};  // a surrogate
  for (const Case& c : cases) EXPECT_EQ(CustomFont::Characters(c.utf8), c.chars) << c.utf8;
  EXPECT_EQ(CustomFont::Utf8(U'\u20AC'), "\xE2\x82\xAC");
  EXPECT_EQ(CustomFont::Utf8(0xD800), "\xEF\xBF\xBD");
}

TEST_F(SpriteFontTest, ParseReadsListedGlyphsAndGlyphSetsAndLeavesOutMissingSprites) {
  Register("test_one", 4);
  Register("tset_1", 4);
  Register("tset_2", 6);
  Register("tset_period", 2);
  // '2' is both listed and in the set, and the lookup must find the listed one. '7' and '9' lack a
  // sprite and "77" is two characters, so these are left out with a log line each while the rest
  // still loads.
  auto font = CustomFont::Parse(R"({"glyphSpacing": -0.05, "spaceSpacing": 0.25,
      "glyphs": [{"glyph": "2", "sprite": "test_one", "front": 0.1, "back": 0.2},
                 {"glyph": "7", "sprite": "no_such_sprite"}, {"glyph": "77", "sprite": "test_one"}],
      "glyphSet": "tset", "characters": "12.9", "kerning": {"1": {"front": -0.05}}})",
                                "test");
  EXPECT_FLOAT_EQ(font->DefaultGlyphSpacing, -0.05f);
  EXPECT_FLOAT_EQ(font->DefaultSpaceSpacing, 0.25f);
  const CustomGlyph& listed = font->GetGlyph(u'2');
  EXPECT_EQ(listed.GlyphSprite.Sprite->name(), "test_one") << "a listed glyph comes first";
  EXPECT_FLOAT_EQ(listed.GlyphSprite.CustomBackKerning, 0.2f);
  // A glyph from the set gets half its sprite's width on both sides, plus its "kerning": 0.4 / 2 -
  // 0.05 = 0.15 in front, 0.2 behind.
  const CustomGlyph& one = font->GetGlyph(u'1');
  EXPECT_FLOAT_EQ(one.GlyphSprite.CustomFrontKerning, 0.15f) << "half of 0.4 wide, kerned -0.05";
  EXPECT_FLOAT_EQ(one.GlyphSprite.CustomBackKerning, 0.2f);
  EXPECT_FLOAT_EQ(font->GetGlyph(u'.').GlyphSprite.CustomFrontKerning, 0.1f);
  EXPECT_EQ(font->FindGlyph(u'7'), nullptr);
  EXPECT_EQ(font->FindGlyph(u'9'), nullptr);
  EXPECT_EQ(logs.ProblemsMentioning("CustomFont test: no sprite \"no_such_sprite\""), 1) << logs.All();
  EXPECT_EQ(logs.ProblemsMentioning("CustomFont test: no sprite \"tset_9\""), 1) << logs.All();
  EXPECT_EQ(logs.ProblemsMentioning("\"77\""), 1) << logs.All();

  // Text that isn't a complete JSON object still gives a font object, with no glyphs and one log
  // line naming the font.
  for (const char* bad : {"", "[1, 2]", "{\"glyphs\": 3", "null"}) {
    logs.Clear();
    auto empty = CustomFont::Parse(bad, "bad");
    EXPECT_TRUE(empty->Glyphs.empty()) << bad;
    EXPECT_EQ(logs.ProblemsMentioning("CustomFont bad"), 1) << bad << "\n" << logs.All();
  }
}

TEST_F(SpriteFontTest, BlanksTakeTheirAdvanceAndDrawNothing) {
  Register("tset_1", 4);
  // Two entries are refused: "xx" has two characters, and the value of "-" isn't a number.
  auto font = CustomFont::Parse(R"({"glyphSet": "tset", "characters": "1", "blanks": {".": 0.2, "xx": 1, "-": "a"}})",
                                "blanks");
  EXPECT_EQ(logs.ProblemsMentioning("CustomFont blanks: a blank needs one character"), 2) << logs.All();
  CustomFontDisplay& d = Display(font);
  // Unlike a space, a blank takes a renderer, whose sprite stays null. So '1' is in renderer 1, at
  // 0.2 for the blank + 0.2 for half its own width = 0.4.
  d.UpdateText(".1.");
  EXPECT_FLOAT_EQ(d.Width(), 0.8f) << "0.2 + 0.4 + 0.2";
  EXPECT_EQ(d.glyphDisplays()[0]->sprite, nullptr);
  EXPECT_FLOAT_EQ(d.glyphDisplays()[1]->transform().localPosition().x, 0.4f);
  EXPECT_EQ(logs.ProblemsMentioning("CustomFont"), 2) << "nothing is missing: " << logs.All();
}

TEST_F(SpriteFontTest, TheScoreAndSmallFontAssetsShowEveryDigitProportionally) {
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  for (const char* name : {"score", "small"}) {
    SCOPED_TRACE(name);
    auto font = CustomFont::Load(name);
    EXPECT_EQ(CustomFont::Load(name), font) << "loaded once and shared";
    CustomFontDisplay& d = Display(font);
    d.UpdateText("1234567890");
    const std::vector<float> xs = ShownX(d);
    ASSERT_EQ(xs.size(), 10u) << logs.All();
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 0.3f) << "glyphs keep apart, " << i;
    // A smaller advance for '1' than for '0' shows that the digits aren't set at one fixed pitch.
    const float advance1 = font->GetGlyph(u'1').GlyphSprite.CustomBackKerning;
    const float advance0 = font->GetGlyph(u'0').GlyphSprite.CustomBackKerning;
    EXPECT_LT(advance1, advance0) << "\"1\" is narrower";
    const Engine::Sprite* zero = font->GetGlyph(u'0').GlyphSprite.Sprite;
    EXPECT_NEAR(zero->size().y, 1.0f, 0.45f) << "a digit is about one unit tall at size 1";
    for (char16_t c : std::u16string_view(u".,:+-x/%")) EXPECT_NE(font->FindGlyph(c), nullptr) << char(c);
  }
  EXPECT_TRUE(logs.Problems().empty()) << logs.All();

  // A new generation replaces the sprites: the shared font is made again from the new ones.
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  const auto after = CustomFont::Load("score");
  // Pointers are compared, not names: a font kept from before the second Generate could match by
  // name and still point to a replaced sprite.
  EXPECT_EQ(after->GetGlyph(u'5').GlyphSprite.Sprite, Engine::GeneratedAssets::Shared().GetSprite("score_5"));

  static int run = 0;  // a failed load is kept for the run: fresh names on a repeat
  ++run;
  for (const std::string bad : {"no-such-font-" + std::to_string(run), "../art/glyphs" + std::to_string(run)}) {
    // Cleared for each name, so the one problem counted belongs to this load.
    logs.Clear();
    EXPECT_TRUE(CustomFont::Load(bad)->Glyphs.empty()) << bad;
    EXPECT_EQ(logs.Problems().size(), 1u) << logs.All();
  }
}

}  // namespace
