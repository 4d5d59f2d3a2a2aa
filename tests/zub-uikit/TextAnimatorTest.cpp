// The UI kit text animator: gradual reveals and erases counted in UTF-8 characters, markup
// shown at once, the alpha strings, and curves that overshoot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIKitTestKit.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "zub-uikit/Animation/UIKitTextAnimator.h"

namespace UIKitTests {
namespace {

using QV::UIKit::UIKitTextAnimator;

// Checks what a UIKitTextAnimator writes into the TextRenderer it is pointed at. A partly revealed
// text stays whole in the box, with this tag put before the characters still hidden, so the tests
// find the progress by looking for the tag. RevealCounts starts a reveal and steps frames until
// IsAnimating turns false, noting the count shown after each; other tests call GetAlphaString
// directly and need no frames. The fixture wires box and animator together on one object, and a
// test changes the animator's fields before it sets the text.
const std::string kHide = "<alpha=#00>";

// Characters shown in a front-revealed alpha string, counted as UTF-8 code points.
int ShownFromFront(const std::string& text) {
  // A box without the tag holds finished plain text, so the whole string counts as shown. The tag
  // must mark the start of the hidden part, which holds for front reveals only.
  const size_t at = text.find(kHide);
  const std::string shown = at == std::string::npos ? text : text.substr(0, at);
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts one per character. The
  // three bytes of 日 (E6 97 A5) add 1.
  for (unsigned char c : shown) n += (c & 0xC0) != 0x80;
  return n;
}

class UIKitTextAnimatorTest : public UIKitTest {
 protected:
  UIKitTextAnimatorTest() {
    auto& object = scene.CreateGameObject("Title");
    box = &object.AddComponent<Engine::TextRenderer>();
    animator = &object.AddComponent<UIKitTextAnimator>();
    animator->textboxWorld = box;
  }
  // The shown count after the call and after each frame until the routine ends.
  std::vector<int> RevealCounts(const std::string& s) {
    animator->SetText(s);
    std::vector<int> counts{ShownFromFront(box->text)};
    // counts[0] was taken before any frame, so counts[i] is the state after frame i. The guard
    // ends the loop if the routine never finishes.
    for (int guard = 0; animator->IsAnimating() && guard < 1000; ++guard) {
      Frame();
      counts.push_back(ShownFromFront(box->text));
    }
    return counts;
  }
  Engine::TextRenderer* box = nullptr;
  UIKitTextAnimator* animator = nullptr;
};

TEST_F(UIKitTextAnimatorTest, ALinearRevealOfTenCharactersGrowsFromNoneToAll) {
  const std::vector<int> counts = RevealCounts("abcdefghij");
  // An assertion, because counts[30] is indexed below.
  ASSERT_GE(counts.size(), 60u);
  EXPECT_EQ(counts.front(), 0);
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_GE(counts[i], counts[i - 1]) << "frame " << i;
  EXPECT_EQ(counts[30], 5) << "half way through the second";
  // GetAlphaString leaves a trailing tag even with everything shown, so this also proves that the
  // finished reveal replaces it with the plain text.
  EXPECT_EQ(box->text, "abcdefghij") << "ends on the plain text";
  EXPECT_EQ(animator->displayedText(), "abcdefghij");
}

TEST_F(UIKitTextAnimatorTest, MarkupImmediateAndAnInactiveAnimatorShowTheTextAtOnce) {
  // The icon character is still turned into its sprite tag although the reveal is skipped.
  animator->SetText("<b>Best</b> score ^");
  EXPECT_EQ(box->text, "<b>Best</b> score <sprite=0>");
  EXPECT_FALSE(animator->IsAnimating());
  animator->SetText("plain", true);
  EXPECT_EQ(box->text, "plain");
  animator->duration = 0;
  animator->SetText("no time");
  EXPECT_EQ(box->text, "no time");
  EXPECT_FALSE(animator->IsAnimating());
  // A disabled animator still has to deliver the text, not drop it or wait to be enabled.
  animator->SetEnabled(false);
  animator->SetText("asleep");
  EXPECT_EQ(box->text, "asleep");
}

TEST_F(UIKitTextAnimatorTest, TheTextRendererLaysTheHiddenPartOutInvisibly) {
  for (bool backToFront : {false, true}) {
    animator->backToFront = backToFront;
    std::string shown, hidden;
    // Runs the string through the renderer's own parser and sorts the pieces by alpha, so the tags
    // are tested by their effect and not by their spelling.
    for (const Engine::TextRun& run : Engine::ParseRichText(animator->GetAlphaString("abcdef", 2, false)))
      (run.color.a > 0.99f ? shown : hidden) += run.text;
    EXPECT_EQ(shown, backToFront ? "ef" : "ab");
    EXPECT_EQ(hidden, backToFront ? "abcd" : "cdef");
  }
}

TEST_F(UIKitTextAnimatorTest, AlphaStrings) {
  struct Case {
    const char* name;
    bool useAlpha, backToFront, flip;
    const char* text;
    int visible;
    const char* expected;
  };
  // flip changes the side the text is revealed from, not the count: 3 of "abcd" flipped to the
  // back shows "bcd". An icon counts as one character however long its sprite tag is, so 2 of
  // "^x&" shows the first icon and x. Counts outside the text are clamped: 9 of "abc" shows 3 and
  // -3 shows none.
  const Case cases[] = {
      {"front", true, false, false, "abcd", 1, "a<alpha=#00>bcd"},
      {"front none", true, false, false, "abcd", 0, "<alpha=#00>abcd"},
      {"front all", true, false, false, "abcd", 4, "abcd<alpha=#00>"},
      {"back", true, true, false, "abcd", 1, "<alpha=#00>abc<alpha=#FF>d"},
      {"front flipped to back", true, false, true, "abcd", 3, "<alpha=#00>a<alpha=#FF>bcd"},
      {"back flipped to front", true, true, true, "abcd", 3, "abc<alpha=#00>d"},
      {"no alpha, front", false, false, false, "abcd", 2, "ab"},
      {"no alpha, back", false, true, false, "abcd", 2, "cd"},
      {"icons", true, false, false, "^x&", 2, "<sprite=0>x<alpha=#00><sprite=1>"},
      {"icons, no alpha", false, false, false, "a^&", 3, "a<sprite=0><sprite=1>"},
      {"UTF-8 front", true, false, false, "日本語", 1, "日<alpha=#00>本語"},
      {"UTF-8 back", true, true, false, "héllo", 2, "<alpha=#00>hél<alpha=#FF>lo"},
      {"UTF-8 no alpha", false, false, false, "ñandú", 4, "ñand"},
      {"over the length", true, false, false, "abc", 9, "abc<alpha=#00>"},
      {"below zero", false, false, false, "abc", -3, ""},
  };
  for (const Case& c : cases) {
    animator->useAlpha = c.useAlpha;
    animator->backToFront = c.backToFront;
    EXPECT_EQ(animator->GetAlphaString(c.text, c.visible, c.flip), c.expected) << c.name;
  }
}

TEST_F(UIKitTextAnimatorTest, AnOvershootingCurveStaysInsideTheText) {
  // Unclamped, the curve would ask for -5 characters of the ten at the start and 16 at its peak.
  animator->curve = Engine::AnimationCurve({{0, -0.5f, 0, 0}, {0.3f, 1.6f, 0, 0}, {1, 1, 0, 0}});
  const std::vector<int> counts = RevealCounts("überschuss");
  int full = 0;
  for (int n : counts) {
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 10);
    full += n == 10;
  }
  EXPECT_GT(full, 20) << "held at the whole text while the curve is above 1";
  EXPECT_EQ(box->text, "überschuss");
}

TEST_F(UIKitTextAnimatorTest, ARevealNeverSplitsAMultiByteCharacter) {
  animator->duration = 0.5f;
  // The characters take 1, 2, 3, 4 and 2 bytes, so a cut made at a byte count would soon land
  // inside one.
  animator->SetText("añ日🙂é");
  for (int i = 0; i < 40; ++i) {
    const size_t cut = box->text.find(kHide);
    // The tag is expected as long as the reveal runs; the break below leaves before the finished
    // text, which has none, is looked at.
    ASSERT_NE(cut, std::string::npos) << "frame " << i;
    // What follows the tag starts a character: never a continuation byte.
    const size_t next = cut + kHide.size();
    // With the tag at the very end nothing is hidden and there is no byte to test.
    if (next < box->text.size()) {
      EXPECT_NE(static_cast<unsigned char>(box->text[next]) & 0xC0, 0x80);
    }
    Frame();
    if (!animator->IsAnimating()) break;
  }
  EXPECT_EQ(box->text, "añ日🙂é");
}

TEST_F(UIKitTextAnimatorTest, EraseShrinksToNothingAtItsOwnSpeed) {
  animator->SetText("erase me!!", true);
  animator->customEraseSpeed = true;
  // Despite its name this is a duration in seconds: 0.25 gives 15 frames.
  animator->eraseSpeed = 0.25f;
  animator->EraseText();
  std::vector<int> counts{ShownFromFront(box->text)};
  while (animator->IsAnimating() && counts.size() < 100) {
    Frame();
    counts.push_back(ShownFromFront(box->text));
  }
  EXPECT_EQ(counts.front(), 10);
  for (size_t i = 1; i + 1 < counts.size(); ++i) EXPECT_LE(counts[i], counts[i - 1]);
  // One count is taken before the first frame, so 15 frames give 16 entries and the limit leaves
  // one spare.
  EXPECT_LE(counts.size(), 17u) << "15 frames of a quarter second";
  EXPECT_EQ(box->text, "");
}

TEST_F(UIKitTextAnimatorTest, ANewTextStopsTheRunningRevealAndVisibilityAndColourReachTheBox) {
  animator->SetText("first text");
  Run(10);
  animator->SetText("<b>second</b>");
  // The first reveal had about 50 frames left; if it were still running it would overwrite the new
  // text within these 60.
  Run(60);
  EXPECT_EQ(box->text, "<b>second</b>");
  animator->SetVisible(false);
  EXPECT_FALSE(box->enabled());
  animator->SetColor({1, 0, 0, 1});
  EXPECT_EQ(box->color, Engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace UIKitTests
