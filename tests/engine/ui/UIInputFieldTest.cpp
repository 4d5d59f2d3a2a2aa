// The input field on the canvas: focus through the EventSystem's presses, the placeholder,
// and the caret drawn outside the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/input/TextInputField.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::TextInputField;

const Engine::Color kInk(0.1f, 1, 0.1f, 1);

class UIInputFieldTest : public TestSupport::UITest {
 protected:
  UIInputFieldTest() {
    auto& rect = Element("Field", {0, 0}, {400, 80});
    label = &rect.gameObject().AddComponent<Engine::UI::Text>();
    label->color = kInk;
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
  auto& cover = Panel("Cover", {-100, 0}, {200, 80});
  Tap({250, 600});
  EXPECT_FALSE(field->isFocused());
  Tap({550, 600});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(TextInputField::focused(), field);

  field->contentType = TextInputField::ContentType::IntegerNumber;
  TextInputField::FeedText("9a0<b>21");
  EXPECT_EQ(field->text(), "9021");
  EXPECT_FALSE(label->richText) << "a typed '<' is shown, never read as a tag";
  EXPECT_EQ(label->color, kInk);
  // The caret blinks after the text; the text itself stays what was typed.
  bool caret = false, bare = false;
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    EXPECT_EQ(label->text, "9021");
    caret |= label->caretVisible;
    bare |= !label->caretVisible;
  }
  EXPECT_TRUE(caret);
  EXPECT_TRUE(bare);

  // A press on the panel over the field, inside the field's box, is not the field's.
  Tap({250, 600});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"9021"}));
  EXPECT_FALSE(label->caretVisible);
  EXPECT_FALSE(label->showEnd);

  // Nothing at all under the press ends it too.
  cover.gameObject().SetActive(false);
  Tap({550, 600});
  ASSERT_TRUE(field->isFocused());
  Tap({400, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"9021", "9021"}));
  EXPECT_EQ(label->text, "9021");
  TextInputField::FeedText("5");
  EXPECT_EQ(field->text(), "9021") << "typing reaches only a focused field";
}

TEST_F(UIInputFieldTest, PressOnAButtonEndsTheEditingFirstAndTouchesDecideToo) {
  auto& ok = Panel("Ok", {0, -300}, {200, 80});
  std::vector<std::string> order;
  ok.gameObject().AddComponent<Engine::UI::Button>().onClick = [&] { order.push_back("click"); };
  field->onEndEdit = [&](const std::string&) { order.push_back("end"); };
  field->ActivateInputField();
  Tap({400, 300});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(order, (std::vector<std::string>{"end", "click"})) << "the popup's button reads the finished text";

  // A phone: touches only, no mouse at all.
  Engine::Input::SetSimulateTouchWithMouse(false);
  Frame([] { Engine::Input::FeedTouch(1, Engine::TouchPhase::Began, {500, 600}); });
  Frame([] { Engine::Input::FeedTouch(1, Engine::TouchPhase::Ended, {500, 600}); });
  ASSERT_TRUE(field->isFocused());
  Frame([] { Engine::Input::FeedTouch(2, Engine::TouchPhase::Began, {400, 100}); });
  Frame([] { Engine::Input::FeedTouch(2, Engine::TouchPhase::Ended, {400, 100}); });
  EXPECT_FALSE(field->isFocused());
}

// The field drawn: the caret never moves the auto-sized text, and a long text shows its end.
class UIInputFieldDrawTest : public UIInputFieldTest {
 protected:
  UIInputFieldDrawTest() {
    auto& cam = scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    cam.backgroundColor = Engine::Color(0, 0, 0, 1);
    label->wordWrap = false;
    label->alignment = Engine::TextAlignment::Left;
  }
  // Frames until the caret is in the wanted state, then draws.
  void DrawWithCaret(bool shown) {
    for (int i = 0; i < 80 && label->caretVisible != shown; ++i) Frames(1);
    ASSERT_EQ(label->caretVisible, shown);
    backend.Present(scene);
  }
  // Columns of the field's rows holding a lit pixel.
  std::vector<bool> LitColumns() const {
    std::vector<bool> lit(800, false);
    for (int y = 560; y < 640; ++y)
      for (int x = 0; x < 800; ++x) lit[size_t(x)] = lit[size_t(x)] || backend.ReadPixel(x, y).g > 0.5f;
    return lit;
  }
  Engine::HeadlessBackend backend{800, 1200};
};

TEST_F(UIInputFieldDrawTest, CaretKeepsTheSizeAndStaysInViewAtEveryLength) {
  label->autoSize = true;
  label->fontSizeMin = 16;
  label->fontSizeMax = 48;
  field->ActivateInputField();
  for (int length = 1; length <= 40; ++length) {
    TextInputField::FeedText("m");
    DrawWithCaret(true);
    const float withCaret = label->renderedFontSize();
    const std::vector<bool> on = LitColumns();
    DrawWithCaret(false);
    EXPECT_EQ(label->renderedFontSize(), withCaret) << length;
    const std::vector<bool> off = LitColumns();
    // The caret's columns: lit with it, dark without, inside the field's box.
    int first = -1, last = -1;
    for (int x = 0; x < 800; ++x)
      if (on[size_t(x)] && !off[size_t(x)]) last = x, first = first < 0 ? x : first;
    ASSERT_GE(first, 200) << length << " characters: no caret in view";
    EXPECT_LT(last, 600) << length;
    EXPECT_LE(last - first, 4) << "one thin bar";
    if (length == 40) {
      EXPECT_GT(first, 560) << "the text runs past the box: its end and the caret show at the right";
      EXPECT_FLOAT_EQ(label->renderedFontSize(), 16);
    }
  }
  // Unfocused, the long text shows its start again and no caret.
  field->DeactivateInputField();
  Frames(1);
  backend.Present(scene);
  EXPECT_FALSE(label->showEnd);
  EXPECT_FALSE(label->caretVisible);
}

TEST_F(UIInputFieldTest, DisablingTheFieldEndsTheEditing) {
  Tap({400, 600});
  ASSERT_TRUE(field->isFocused());
  field->gameObject().SetActive(false);
  EXPECT_EQ(TextInputField::focused(), nullptr);
  EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
