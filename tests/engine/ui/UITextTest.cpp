// UI texts: auto-size, the height a layout stacks by, links under a point, and the layout
// cache that lets a popup lay itself out every frame.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::Vector2;
using Engine::UI::Text;

class UITextTest : public TestSupport::UITest {
 protected:
  Text& Label(Vector2 size, std::string s) {
    auto& t = Element("Text", {0, 0}, size).gameObject().AddComponent<Text>();
    t.text = std::move(s);
    return t;
  }
};

TEST_F(UITextTest, AutoSizePicksTheLargestSizeThatFitsWithinTheBounds) {
  auto& t = Label({400, 60}, "Terms of Service");
  t.autoSize = true;
  t.fontSizeMin = 10;
  t.fontSizeMax = 80;
  const float fitted = t.renderedFontSize();
  EXPECT_GT(fitted, 10);
  EXPECT_LT(fitted, 80) << "80 units is taller than the 60-unit box";
  EXPECT_LE(t.preferredHeight(), 60.5f);
  // One pixel more would no longer fit: the box is what stops it.
  t.autoSize = false;
  t.fontSize = fitted + 1.5f;
  EXPECT_GT(t.preferredHeight(), 60.0f);

  // Room to spare: the maximum. No room at all: the minimum, overflowing.
  t.autoSize = true;
  t.text = "Hi";
  t.fontSizeMax = 30;
  EXPECT_FLOAT_EQ(t.renderedFontSize(), 30);
  t.text = "A sentence far too long for this little box to hold at any of its sizes at all";
  t.fontSizeMax = 80;
  t.gameObject().GetComponent<Engine::UI::UIRect>()->sizeDelta = {80, 20};
  EXPECT_FLOAT_EQ(t.renderedFontSize(), 10);

  // Without autoSize the size is the given one.
  t.autoSize = false;
  t.fontSize = 44;
  EXPECT_FLOAT_EQ(t.renderedFontSize(), 44);
}

TEST_F(UITextTest, PreferredHeightGrowsWithEachLineAndWithWrapping) {
  auto& t = Label({600, 100}, "One line");
  t.fontSize = 30;
  const float one = t.preferredHeight();
  EXPECT_GT(one, 20);
  t.text = "One line\nTwo lines";
  const float two = t.preferredHeight();
  EXPECT_NEAR(two, 2 * one, 2.0f);
  t.text = "One line\nTwo lines\n\nFour lines";
  EXPECT_NEAR(t.preferredHeight(), 4 * one, 4.0f);

  // Narrower: words wrap onto more lines; the box height plays no part.
  t.text = "several words that wrap when the box is narrow";
  const float wide = t.preferredHeight();
  t.gameObject().GetComponent<Engine::UI::UIRect>()->sizeDelta = {150, 10};
  EXPECT_GT(t.preferredHeight(), 2.5f * wide);
  t.text = "";
  EXPECT_EQ(t.preferredHeight(), 0);
}

TEST_F(UITextTest, SizesHoldStillWhileTheElementScales) {
  auto& t = Label({400, 200}, "A popup's description\nover two lines");
  t.autoSize = true;
  t.fontSizeMin = 10;
  t.fontSizeMax = 60;
  const float size = t.renderedFontSize(), height = t.preferredHeight();
  for (float s : {0.2f, 0.55f, 0.9f}) {
    t.transform().SetLocalScale({s, s, 1});
    EXPECT_FLOAT_EQ(t.renderedFontSize(), size) << s;
    EXPECT_FLOAT_EQ(t.preferredHeight(), height) << s;
  }
}

TEST_F(UITextTest, LinkUnderAScreenPointIsFound) {
  // Left-aligned on one line: "Read the " then the terms link, then the privacy link.
  auto& t = Label({700, 60}, R"(Read the <link="terms">Terms</link> and the <link="privacy">Privacy Notice</link>)");
  t.fontSize = 30;
  t.alignment = Engine::TextAlignment::Left;
  const Engine::Rect box = t.gameObject().GetComponent<Engine::UI::UIRect>()->ScreenRect();
  const float y = box.center().y;
  std::string seen;
  for (float x = box.x; x < box.xMax(); x += 4) {
    const std::string id = t.LinkAt({x, y});
    if (!id.empty() && (seen.empty() || seen.substr(seen.rfind(',') + 1) != id)) seen += "," + id;
  }
  EXPECT_EQ(seen, ",terms,privacy");
  EXPECT_EQ(t.LinkAt({box.x + 2, y}), "") << "plain words are no link";
  EXPECT_EQ(t.LinkAt({box.center().x, box.yMax() + 5}), "") << "above the box";

  // Scaled down about its centre, the links shrink with it.
  t.transform().SetLocalScale({0.5f, 0.5f, 1});
  std::string scaled;
  for (float x = box.x; x < box.xMax(); x += 2)
    if (const std::string id = t.LinkAt({x, y}); !id.empty() && scaled.find(id) == std::string::npos) scaled += "," + id;
  EXPECT_EQ(scaled, ",terms,privacy");
  EXPECT_EQ(t.LinkAt({box.x + 2, y}), "") << "the left quarter is now outside the text";
}

}  // namespace
