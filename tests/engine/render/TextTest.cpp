// Rich-text parsing, layout, drawing in the box, links and the text input field.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Utf8.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/input/TextInputField.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

using Engine::Color;
using Engine::TextRun;

// A run ends wherever a tag changes the style, so this line gives six runs, including the lone
// space between the closing size tag and the link. Styles nest: "faint" keeps the 0.8 scale of the
// size tag around it and adds its own alpha, and after both are closed the scale is back to 1.
TEST(RichText, TagsSplitTheTextIntoStyledRuns) {
  auto runs = Engine::ParseRichText(R"(Hi <size=80%>small <alpha=#80>faint</alpha></size> <link="terms">Terms</link>!)");
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Hi ");
  EXPECT_FLOAT_EQ(runs[1].sizeScale, 0.8f);
  EXPECT_EQ(runs[1].text, "small ");
  EXPECT_EQ(runs[2].text, "faint");
  // The alpha is a two-digit hex byte over 255: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(runs[2].color.a, 128.0f / 255.0f, 1e-4f);
  EXPECT_FLOAT_EQ(runs[2].sizeScale, 0.8f);
  EXPECT_EQ(runs[3].text, " ");
  EXPECT_FLOAT_EQ(runs[3].sizeScale, 1.0f);
  EXPECT_EQ(runs[4].link, "terms");
  EXPECT_EQ(runs[4].text, "Terms");
  EXPECT_EQ(runs[5].text, "!");
  EXPECT_EQ(runs[5].link, "");
}

// Text that is not a valid tag has to come out unchanged: a bad number, a one-digit alpha, an
// unknown name, a closing tag with no opening one, or a bare angle bracket.
TEST(RichText, UnknownOrBrokenTagsStayLiteral) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"a<b", "a<b"}, {"<size=abc>x", "<size=abc>x"}, {"<alpha=#8>x", "<alpha=#8>x"},
                        {"<blink>x", "<blink>x"}, {"</size>x", "</size>x"}, {"1 < 2 > 0", "1 < 2 > 0"}};
  for (const Case& c : cases) {
    // The runs are joined before comparing, so how many runs the parser makes around a rejected
    // tag is left open; only the characters and their order count.
    std::string joined;
    for (const TextRun& r : Engine::ParseRichText(c.in)) joined += r.text;
    EXPECT_EQ(joined, c.out) << c.in;
  }
  // With the second argument false the tags are not read, and the whole string comes back as one
  // run.
  auto plain = Engine::ParseRichText("<b>x</b>", false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST(TextLayout, WordsWrapInsideTheBoxAndLinesAlign) {
  Engine::TextLayoutSettings s;
  s.boxWidth = 120;
  s.boxHeight = 200;
  s.basePixelSize = 20;
  auto runs = Engine::ParseRichText("alpha beta gamma delta epsilon");
  // The lambda turns wrapping off in a copy, so that s still wraps for the two layouts below.
  auto one = Engine::LayoutText(runs, [&] { auto t = s; t.wrap = false; return t; }());
  auto wrapped = Engine::LayoutText(runs, s);
  // More than 2.5 times the unwrapped height means at least three lines, if lines are equally
  // high.
  EXPECT_GT(wrapped.height, one.height * 2.5f);
  for (const auto& p : wrapped.pieces) EXPECT_LE(p.x + p.width, 120.5f) << p.text;
  s.alignment = Engine::TextAlignment::Right;
  auto right = Engine::LayoutText(runs, s);
  // Each piece must end at the right edge, not just the last one of a line, so a line has to come
  // out as a single piece with no trailing space counted in its width.
  for (const auto& p : right.pieces) EXPECT_NEAR(p.x + p.width, 120, 0.5f) << p.text;
}

// The cases cover a long word after short ones, a long word alone, text with no commas to cut at,
// and two- and three-byte UTF-8 characters. Where commas exist, the cut is expected just after
// one.
TEST(TextLayout, WordWiderThanTheBoxBreaksAcrossLines) {
  struct Case { std::string text; float box; std::string firstLine; bool cutAtCommas; };
  const Case cases[] = {
      {"Test tag: ,pd50,gs02,gm07,ab12,cd34,ef56,lc03,", 120, "Test tag:", true},
      {",pd50,gs02,gm07,ab12,cd34,ef56,lc03,", 120, "", true},
      {"https://example.com/a/very/long/path/to/the/privacy-notice", 150, "", false},
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 100, "", false},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       60, "", false},
  };
  for (const Case& c : cases) {
    Engine::TextLayoutSettings s;
    s.boxWidth = c.box;
    s.boxHeight = 400;
    s.basePixelSize = 20;
    const auto layout = Engine::LayoutText(Engine::ParseRichText(c.text), s);
    ASSERT_GT(layout.pieces.size(), 2u) << c.text;
    std::string joined;
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
      const Engine::PlacedText& p = layout.pieces[i];
      EXPECT_GE(p.x, 0) << c.text << " line " << i;
      EXPECT_LE(p.x + p.width, c.box + 0.5f) << c.text << " line " << i << ": " << p.text;
      if (i > 0) {
        // A strictly greater y shows that each piece begins a lower line than the one before it.
        EXPECT_GT(p.y, layout.pieces[i - 1].y) << "one piece a line";
      }
      // Whole characters only: nothing in a piece decodes as a broken one.
      for (size_t at = 0; at < p.text.size();) EXPECT_NE(Engine::Utf8::Decode(p.text, at), Engine::Utf8::kReplacement) << p.text;
      // The first piece is left out because it may be the short words before the long one, as with
      // "Test tag:", which ends in a colon. The last piece is left out because it ends where the
      // text ends, not at a cut.
      if (c.cutAtCommas && i + 1 < layout.pieces.size() && i > 0) {
        EXPECT_EQ(p.text.back(), ',') << p.text;
      }
      joined += p.text;
    }
    // Spaces are removed from both sides before comparing. "Test tag:" loses its trailing space at
    // the wrap, so a direct comparison would fail although no visible character is missing.
    std::string unspaced = c.text;
    std::erase(unspaced, ' ');  // the space at a wrap goes
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unspaced) << "every character kept, in order";
    if (!c.firstLine.empty()) {
      EXPECT_EQ(layout.pieces[0].text, c.firstLine) << "the long word starts a line";
    }
  }

  // However narrow the box, every line holds a character and the layout ends.
  Engine::TextLayoutSettings narrow;
  // One W at 20 pixels is wider than this box, so four letters must give four pieces of one letter
  // each.
  narrow.boxWidth = 4;
  narrow.basePixelSize = 20;
  EXPECT_EQ(Engine::LayoutText(Engine::ParseRichText("WWWW"), narrow).pieces.size(), 4u);
}

// 200 x 400 pixels, 40 pixels per world unit, black background.
class TextDrawTest : public ::testing::Test {
 protected:
  // Time and Input hold state outside the scene, so both are reset before each test. An
  // orthographic size of 5 is half the view height: 10 units over 400 pixels gives 40 pixels per
  // unit, and the 200 pixel width shows 5 units.
  TextDrawTest() : backend(200, 400) {
    Engine::Time::Reset();
    Engine::Input::Reset();
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.orthographicSize = 5;
    cam.backgroundColor = Color(0, 0, 0, 1);
  }
  // The box is in world units and centred on the object, which starts at the origin, the middle of
  // the image. The returned reference lets a test change the text between two draws.
  Engine::TextRenderer& AddText(const std::string& t, Engine::Vector2 box) {
    auto& r = scene.CreateGameObject("Text").AddComponent<Engine::TextRenderer>();
    r.text = t;
    r.rectSize = box;
    r.fontSize = 0.5f;
    return r;
  }
  // Bounding box of lit pixels; x0 > x1 when none.
  struct Box { int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1; float peak = 0; };
  // Only green is read, which is enough because the tests draw in white or pure green on black.
  Box Lit(float threshold = 0.2f) {
    Box b;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 200; ++x) {
        const float v = backend.ReadPixel(x, y).g;
        if (v > threshold) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y), std::max(b.peak, v)};
      }
    return b;
  }
  Engine::HeadlessBackend backend;
  Engine::Scene scene;
};

TEST_F(TextDrawTest, TextRendersInsideItsBox) {
  // The centre is pixel (100, 200) and the half sizes are 1.5 and 1 units, so the box is 100 ± 60
  // by 200 ± 40 pixels.
  AddText("Wrapped words fill the box", {3, 2});  // pixels 40..160 x 160..240
  backend.Present(scene);
  Box b = Lit();
  // This has to stop the test when nothing is lit: the empty Box has x0 at 1 << 20 and x1 at -1,
  // which would pass the four bounds checks below.
  ASSERT_GE(b.x1, 0) << "nothing drawn";
  EXPECT_GE(b.x0, 40);
  EXPECT_LE(b.x1, 160);
  EXPECT_GE(b.y0, 160);
  EXPECT_LE(b.y1, 240);
  EXPECT_GT(b.y1 - b.y0, 30);  // more than one line
  EXPECT_GT(b.peak, 0.9f);
}

TEST_F(TextDrawTest, AlignmentColourAndAlpha) {
  auto& t = AddText("Hi", {4, 1});  // pixels 20..180
  t.alignment = Engine::TextAlignment::Left;
  t.color = Color(0, 1, 0, 0.5f);
  backend.Present(scene);
  Box left = Lit(0.1f);
  EXPECT_LT(left.x0, 30);
  // Full green at alpha 0.5 over black gives 0.5.
  EXPECT_NEAR(left.peak, 0.5f, 0.05f);
  EXPECT_LT(backend.ReadPixel(left.x0 + 2, (left.y0 + left.y1) / 2).r, 0.05f);  // green only
  t.alignment = Engine::TextAlignment::Right;
  t.color = Color(1, 1, 1, 1);
  t.text = "Hi <alpha=#40>there</alpha>";
  backend.Present(scene);
  // The lower threshold matters here: 0x40 / 255 is about 0.25, so the softer edges of the faint
  // word would fall below the default 0.2.
  Box right = Lit(0.1f);
  EXPECT_GT(right.x1, 170);
  EXPECT_GT(right.peak, 0.9f);
  // The faint word is on the right: its brightest pixel stays near a quarter.
  float faint = 0;
  // Starting at x = 140 keeps the bright "Hi" out of the maximum.
  for (int y = right.y0; y <= right.y1; ++y)
    for (int x = 140; x <= right.x1; ++x) faint = std::max(faint, backend.ReadPixel(x, y).g);
  EXPECT_NEAR(faint, 0.25f, 0.05f);
}

TEST_F(TextDrawTest, LinksAreHitTestedInWorldSpace) {
  auto& t = AddText(R"(Read <link="terms">TERMS</link>)", {4, 1});
  t.alignment = Engine::TextAlignment::Left;
  // The object moves up one unit, so its box covers y 0.5 to 1.5. A hit test that ignored the
  // position would miss the link at y = 1.
  t.transform().SetPosition({0, 1, 0});
  backend.Present(scene);
  // Box spans x -2..2; "Read " takes about the first 1.3 units, the link follows it.
  EXPECT_EQ(t.LinkAt({-1.8f, 1, 0}), "");
  std::string found;
  // Stepping by 0.1 until a link answers keeps the test independent of exact glyph widths.
  for (float x = -1.0f; x < 2.0f && found.empty(); x += 0.1f) found = t.LinkAt({x, 1, 0});
  EXPECT_EQ(found, "terms");
  EXPECT_EQ(t.LinkAt({1.0f, 2.5f, 0}), "");  // above the box
}

// Accepts judges one character against the text already there: a minus only starts an integer, and
// a second point or a second @ is refused.
TEST(TextInputField, ContentTypesFilterTypedCharacters) {
  using T = Engine::TextInputField::ContentType;
  struct Case { T type; std::string current; char32_t c; bool ok; };
  const Case cases[] = {{T::IntegerNumber, "", '-', true}, {T::IntegerNumber, "1", '-', false}, {T::IntegerNumber, "", 'a', false},
                        {T::DecimalNumber, "1.", '.', false}, {T::DecimalNumber, "1", '.', true},
                        {T::EmailAddress, "a", '@', true}, {T::EmailAddress, "a@b", '@', false}, {T::EmailAddress, "a", ' ', false},
                        {T::Standard, "", U'é', true}, {T::Standard, "", '\n', false},
                        {T::Standard, "", Engine::Utf8::kReplacement, false}};  // what broken bytes decode to
  for (const Case& c : cases) EXPECT_EQ(Engine::TextInputField::Accepts(c.type, c.current, c.c), c.ok) << int(c.c);
}

TEST(TextInputField, FocusedFieldTakesTypingBackspaceAndSubmit) {
  Engine::Time::Reset();
  Engine::Scene scene;
  auto& obj = scene.CreateGameObject("Field");
  obj.AddComponent<Engine::TextRenderer>();
  auto& field = obj.AddComponent<Engine::TextInputField>();
  // The limit counts characters: "né" uses two, so only "123" of "1234" still fits, although the
  // result is six bytes long.
  field.characterLimit = 5;
  std::vector<std::string> changes, ends;
  field.onValueChanged = [&](const std::string& v) { changes.push_back(v); };
  field.onEndEdit = [&](const std::string& v) { ends.push_back(v); };
  // FeedText is static and goes to whichever field has focus; with none focused the text is
  // dropped, not kept for later.
  Engine::TextInputField::FeedText("ignored");  // nothing focused
  EXPECT_EQ(field.text(), "");
  field.ActivateInputField();
  Engine::TextInputField::FeedText("né");
  Engine::TextInputField::FeedText("1234");
  EXPECT_EQ(field.text(), "né123");  // five characters, not five bytes
  Engine::TextInputField::FeedKey(Engine::TextInputField::Key::Backspace);
  Engine::TextInputField::FeedText("\xF0\x9F");  // the start of a character, no more
  EXPECT_EQ(field.text(), "né12") << "broken bytes are dropped";
  // Three presses remove "2", "1" and then "é", whose two bytes must go together.
  Engine::TextInputField::FeedKey(Engine::TextInputField::Key::Backspace);
  Engine::TextInputField::FeedKey(Engine::TextInputField::Key::Backspace);
  Engine::TextInputField::FeedKey(Engine::TextInputField::Key::Backspace);
  EXPECT_EQ(field.text(), "n") << "a backspace takes a whole character";
  // Submit ends the edit: onEndEdit runs once with the final text and the field loses focus.
  Engine::TextInputField::FeedKey(Engine::TextInputField::Key::Submit);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"n"}));
  // The first change is "né" and not "n", so text fed in one call is reported once, after all of
  // it is in.
  EXPECT_EQ(changes.front(), "né");
  EXPECT_EQ(changes.back(), "n");
}

}  // namespace
