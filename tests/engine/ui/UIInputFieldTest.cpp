// The input field on the canvas: focus through pointer presses, placeholder and caret, and
// what typing may put in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TextInputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::TextInputField;

class UIInputFieldTest : public TestSupport::UITest {
 protected:
  UIInputFieldTest() {
    auto& rect = Element("Field", {0, 0}, {400, 80});
    label = &rect.gameObject().AddComponent<Engine::UI::Text>();
    label->color = Engine::Color(0, 0, 0, 1);
    field = &rect.gameObject().AddComponent<TextInputField>();
    field->placeholder = "Zip code";
    field->onEndEdit = [this](const std::string& v) { ended.push_back(v); };
    Frames(1);
  }
  ~UIInputFieldTest() override {
    if (field->isFocused()) field->DeactivateInputField();
  }
  Engine::UI::Text* label = nullptr;
  TextInputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(UIInputFieldTest, PressFocusesShowsCaretAndPressElsewhereEnds) {
  EXPECT_EQ(label->text, "Zip code");
  EXPECT_EQ(label->color, field->placeholderColor);
  // The left half lies under a panel: a press there is the panel's.
  Panel("Cover", {-100, 0}, {200, 80});
  Tap({250, 600});
  EXPECT_FALSE(field->isFocused());
  Tap({550, 600});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(TextInputField::focused(), field);

  field->contentType = TextInputField::ContentType::IntegerNumber;
  TextInputField::FeedText("9a0<b>21");
  EXPECT_EQ(field->text(), "9021");
  EXPECT_FALSE(label->richText) << "a typed '<' is shown, never read as a tag";
  EXPECT_EQ(label->color, Engine::Color(0, 0, 0, 1));
  // The caret blinks at the end of the text.
  bool caret = false, bare = false;
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    caret |= label->text == "9021|";
    bare |= label->text == "9021";
  }
  EXPECT_TRUE(caret);
  EXPECT_TRUE(bare);

  Tap({400, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"9021"}));
  EXPECT_EQ(label->text, "9021");
  TextInputField::FeedText("5");
  EXPECT_EQ(field->text(), "9021") << "typing reaches only a focused field";
}

TEST_F(UIInputFieldTest, LimitCountsWholeCharactersAndFiltersKeepValidText) {
  field->characterLimit = 3;
  field->ActivateInputField();
  TextInputField::FeedText("\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80x");  // ü € 😀 x: 9 bytes, 4 characters
  EXPECT_EQ(field->text(), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
  TextInputField::FeedKey(TextInputField::Key::Backspace);
  EXPECT_EQ(field->text(), "\xC3\xBC\xE2\x82\xAC") << "a backspace takes a whole character";
  // Broken bytes and control characters are dropped, the rest kept.
  TextInputField::FeedText("\xF0\x9F\n");
  EXPECT_EQ(field->text(), "\xC3\xBC\xE2\x82\xAC");

  field->characterLimit = 0;
  field->contentType = TextInputField::ContentType::EmailAddress;
  field->SetText("me @home@x.org");
  EXPECT_EQ(field->text(), "me@homex.org");
}

TEST_F(UIInputFieldTest, DisablingTheFieldEndsTheEditing) {
  Tap({400, 600});
  ASSERT_TRUE(field->isFocused());
  field->gameObject().SetActive(false);
  EXPECT_EQ(TextInputField::focused(), nullptr);
  EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
