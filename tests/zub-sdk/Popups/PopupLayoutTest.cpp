// The display's layout: where the title, description, input field, divider and buttons go for
// given settings, the background's height with its clamp, the resizer, and the description's
// replacements.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/input/TextInputField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "tests/support/LogLines.h"
#include "tests/zub-sdk/Popups/PopupTestKit.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace PopupTests {
namespace {

using Engine::Vector2;
using ZUB::Popups::PopupDisplaySettings;

// Round numbers, so the expected positions read off the table.
PopupDisplaySettings TestSettings() {
  PopupDisplaySettings s;
  s.PopupMaxSize = {700, 1300};
  s.XPadding = 20;
  s.YPadding = 50;
  // Applied above and below the content, which gives the + 60 in every expected background height.
  s.InfoYPadding = 30;
  s.TitleFontSize = {30, 40};
  s.TitleBoxHeight = 60;
  // Added to the title's rendered height, not to its 60-unit box, to find where the description
  // starts.
  s.TitlePadding = 10;
  s.DescriptionFontSizeMult = 0.5f;
  // Taken off both sides: 700 - 2 * 40 gives the expected width of 620.
  s.DescriptionXPadding = 40;
  s.DescriptionYPadding = 20;
  s.InputFieldYHeight = 60;
  // x is the gap above the field, y the step from its top to the next element, so y already
  // includes the normal height: the first button lands at 10 + 80 = 90.
  s.InputFieldYPadding = {10, 80};
  s.DividerXPadding = 50;
  s.DividerYHeight = 4;
  // Used on both sides of the divider, which therefore takes 8 + 4 + 8 = 20 units of height in
  // all.
  s.DividerYPadding = 8;
  s.ButtonMaxXSize = 500;
  s.ButtonYSize = 80;
  // x is kept free on each side of a button, y below it, so each row of buttons advances the
  // layout by 80 + 20 = 100.
  s.ButtonPadding = {60, 20};
  s.HorizontalButtonPadding = 20;
  return s;
}

class PopupLayoutTest : public PopupLayerTest {
 protected:
  void SetUp() override {
    PopupLayerTest::SetUp();
    // Has to come before a test shows its popup, since every expected number is worked out from
    // these settings.
    display->SetDisplaySettings(TestSettings());
  }
  // Expects the component's object to carry a UIRect; the result is dereferenced unchecked.
  const Engine::UI::UIRect& Rect(const Engine::Component* c) const {
    return *c->gameObject().GetComponent<Engine::UI::UIRect>();
  }
  const Engine::UI::UIRect& Slot(int i) const { return *display->buttons[std::size_t(i)].rect; }
  bool Shown(const Engine::Component* c) const { return c->gameObject().activeSelf(); }
  int ShownSlots() const {
    int n = 0;
    for (const auto& slot : display->buttons) n += slot.Shown();
    return n;
  }
  // The size before any scaling: when the resizer shrinks the popup this value stays the same.
  Vector2 BackgroundSize() const { return Rect(display->background).sizeDelta; }
};

// Positions count downwards as negative y, from the top of the content.
void ExpectAt(const Engine::UI::UIRect& r, Vector2 position, Vector2 size, const std::string& what) {
  EXPECT_FLOAT_EQ(r.anchoredPosition.x, position.x) << what;
  EXPECT_FLOAT_EQ(r.anchoredPosition.y, position.y) << what;
  EXPECT_FLOAT_EQ(r.sizeDelta.x, size.x) << what;
  EXPECT_FLOAT_EQ(r.sizeDelta.y, size.y) << what;
}

// Width: 800 - 2 * 20 = 760, at most 700. Buttons: min(700 - 120, 500) = 500 wide.
struct LayoutCase {
  const char* name;
  int buttons;
  bool twoPerRow, input, largeInput;
  float contentHeight;                  // y after the last element
  std::vector<Vector2> buttonPositions;  // anchored positions, in order
  // The last button has its own size because an odd one at the end of a two-per-row popup spans
  // the full width.
  Vector2 buttonSize, lastButtonSize;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// PopupLayoutTest already derives from testing::Test, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class LayoutTableTest : public PopupLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

// Popups without title and description: the buttons start at the top and no divider shows.
TEST_P(LayoutTableTest, PlacesEveryElementAndSizesTheBackground) {
  const LayoutCase& c = GetParam();
  auto popup = MakePopup("Table", "", "", std::vector<std::string>(std::size_t(c.buttons), "Go"));
  popup->Include2ButtonsPerRow = c.twoPerRow;
  popup->IncludeInputField = c.input;
  popup->LargeInputField = c.largeInput;
  manager->ShowPopup(popup);

  EXPECT_FALSE(Shown(display->title));
  EXPECT_FALSE(Shown(display->description));
  EXPECT_FALSE(Shown(display->divider)) << "no title and no description: no divider";
  EXPECT_EQ(Shown(display->inputFieldRect), c.input);
  // A large field is half as tall again, 60 + 30 = 90, and pushes the buttons down by the same 30.
  if (c.input) ExpectAt(*display->inputFieldRect, {0, -10}, {620, c.largeInput ? 90.0f : 60.0f}, "input field");
  // Fatal, because the loop below compares slot by slot and means nothing if the number shown is
  // wrong.
  ASSERT_EQ(ShownSlots(), c.buttons);
  for (int i = 0; i < c.buttons; ++i) {
    const bool last = i == c.buttons - 1;
    ExpectAt(Slot(i), c.buttonPositions[std::size_t(i)], last ? c.lastButtonSize : c.buttonSize,
             "button " + std::to_string(i));
  }
  // The content hangs down from its holder, so raising the holder by half the height centres it:
  // three rows are 300 high and move up by 150.
  EXPECT_FLOAT_EQ(display->contentHolder->anchoredPosition.y, c.contentHeight / 2) << "the block is centred";
  EXPECT_FLOAT_EQ(BackgroundSize().x, 700);
  // 2 * 30 of padding around the content; the height includes the gap below the last button, so
  // three single rows give 300 + 60 = 360.
  EXPECT_FLOAT_EQ(BackgroundSize().y, c.contentHeight + 60);
}

// Two per row: half = (500 - 20) / 2 = 240, offset = (20 + 240) / 2 = 130.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTableTest,
    ::testing::Values(
        LayoutCase{"OnePerRow", 3, false, false, false, 300, {{0, 0}, {0, -100}, {0, -200}}, {500, 80}, {500, 80}},
        LayoutCase{"InputThenButtons", 1, false, true, false, 190, {{0, -90}}, {500, 80}, {500, 80}},
        LayoutCase{"LargeInputAddsHalfItsHeight", 1, false, true, true, 220, {{0, -120}}, {500, 80}, {500, 80}},
        LayoutCase{"TwoPerRowOddLastCentredFullWidth", 3, true, false, false, 200, {{-130, 0}, {130, 0}, {0, -100}},
                   {240, 80}, {500, 80}},
        LayoutCase{"TwoPerRowEven", 4, true, false, false, 200, {{-130, 0}, {130, 0}, {-130, -100}, {130, -100}},
                   {240, 80}, {240, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupLayoutTest, TitleDescriptionAndDividerStackByTheirRenderedHeights) {
  manager->ShowPopup(MakePopup("Stack", "A title", "First line[n]Second line", {"OK"}));
  // Text heights depend on the font, so they are read from the display and the expected positions
  // are built on them.
  const float titleHeight = display->title->preferredHeight();
  const float descriptionHeight = display->description->preferredHeight();
  // With a height of zero the sums below would still agree, although no text had been measured.
  ASSERT_GT(titleHeight, 0);
  ASSERT_GT(descriptionHeight, 0);
  ExpectAt(Rect(display->title), {0, 0}, {620, 60}, "title");
  const float descriptionY = 10 + titleHeight;
  ExpectAt(Rect(display->description), {0, -descriptionY}, {620, descriptionHeight}, "description");
  // The 20 is the padding below the description; the divider and the button are both placed from
  // this point.
  const float dividerY = descriptionY + 20 + descriptionHeight;
  ExpectAt(Rect(display->divider), {0, -(dividerY + 8)}, {600, 4}, "divider");
  ExpectAt(Slot(0), {0, -(dividerY + 20)}, {500, 80}, "button");
  // From the top: everything above the divider, its 20 units, one button row of 100 and the 60 of
  // padding.
  EXPECT_FLOAT_EQ(BackgroundSize().y, dividerY + 20 + 100 + 60);
  // The description follows the size the title is really drawn at, which may differ from the
  // configured one when the title is fitted to its box.
  EXPECT_FLOAT_EQ(display->description->fontSize, 0.5f * display->title->renderedFontSize());

  EXPECT_EQ(display->description->text, "First line\nSecond line") << "[n] is a line break";
  auto oneLine = MakePopup("One", "A title", "First line Second line", {"OK"});
  manager->ShowPopup(oneLine);
  // descriptionHeight was taken from the first popup, before this one replaced it. A factor of 1.5
  // tells two lines from one without depending on the exact line spacing.
  EXPECT_GT(descriptionHeight, display->description->preferredHeight() * 1.5f) << "two lines are taller than one";
}

TEST_F(PopupLayoutTest, ATallPopupIsShrunkWholeIntoTheRoomTheScreenLeaves) {
  // A phone whose safe part is a 300-pixel strip: 444.4 canvas units, less the paddings.
  Engine::Screen::SetSize(540, 960);
  Engine::Screen::SetSafeArea(Engine::Rect{0, 330, 540, 300});
  auto tall = MakePopup("Tall", "", "", std::vector<std::string>(8, "Go"));
  manager->ShowPopup(tall);
  // CanvasRect below includes the scale of the opening animation, so the measurements have to wait
  // until it has ended.
  Settle();  // opened: the display at scale 1
  // Eight rows of 100 plus 60 make 860. The canvas is 800 units across 540 pixels, so 300 pixels
  // are 444.4 units, less 2 * 50 leaves 344.4, and the scale comes out near 0.4.
  const float needed = 8 * 100 + 60, room = 300.0f * 800 / 540 - 2 * 50;
  // The box keeps its unscaled height; the shrinking is left to the resizer, so text and buttons
  // keep their proportions.
  EXPECT_FLOAT_EQ(BackgroundSize().y, needed) << "the box still holds every button";
  EXPECT_NEAR(display->resizer->localScale().y, room / needed, 1e-5) << "shrunk into the room the screen leaves";
  EXPECT_NEAR(display->background->gameObject().GetComponent<Engine::UI::UIRect>()->CanvasRect().height, room, 0.01);

  // Landscape keeps a 9:16 phone's canvas height (1422.2 units): the popup fits unshrunk and
  // takes the share of the height it would on that phone, not a strip of it.
  Engine::Screen::SetSafeArea(std::nullopt);
  Engine::Screen::SetSize(960, 540);
  // Lays out directly against the new screen size, without waiting for a frame.
  display->UpdateDisplay();
  EXPECT_FLOAT_EQ(display->resizer->localScale().y, 1);
  // 860 of 1422.2 units is about 0.6 of the screen's height, compared as a share because the pixel
  // counts of the two screens differ.
  EXPECT_NEAR(display->background->gameObject().GetComponent<Engine::UI::UIRect>()->ScreenRect().height / 540,
              needed / (800.0f * 16 / 9), 1e-3);

  Engine::Screen::SetSize(540, 960);
  manager->ShowPopup(MakePopup("Short", "", "", {"OK"}));
  // The earlier tall popup needed a scale below 1; a leftover from it would make this one too
  // small.
  EXPECT_FLOAT_EQ(display->resizer->localScale().y, 1) << "the resizer starts from 1 on every layout";
  EXPECT_FLOAT_EQ(BackgroundSize().y, 160);

  auto settings = TestSettings();
  // Now the limit is the configured height and not the screen: one button needs 160, so the scale
  // is 120 / 160 = 0.75.
  settings.PopupMaxSize = {700, 120};
  display->SetDisplaySettings(settings);
  display->UpdateDisplay();
  EXPECT_NEAR(display->resizer->localScale().y, 120.0f / 160, 1e-5) << "the designer's maximum holds too";
}

TEST_F(PopupLayoutTest, TheBoxAndItsButtonsStayInsideTheSafeArea) {
  // A notch above, a bar below and rounded sides: the room is 480 x 600 pixels of 540 x 960.
  const Engine::Rect safe{30, 120, 480, 600};
  Engine::Screen::SetSafeArea(safe);
  manager->ShowPopup(MakePopup("Tall", "A title", "", std::vector<std::string>(8, "Go")));
  Settle();
  // Compares in screen pixels, after all scaling, since the safe area is given in pixels too.
  const auto inside = [&](const Engine::Rect& r, const std::string& what) {
    constexpr float kSlack = 0.5f;  // pixels of rounding
    EXPECT_GE(r.xMin(), safe.xMin() - kSlack) << what;
    EXPECT_LE(r.xMax(), safe.xMax() + kSlack) << what;
    EXPECT_GE(r.yMin(), safe.yMin() - kSlack) << what;
    EXPECT_LE(r.yMax(), safe.yMax() + kSlack) << what;
  };
  inside(Rect(display->background).ScreenRect(), "the box");
  const auto buttons = manager->ButtonScreenRects();
  ASSERT_EQ(buttons.size(), 8u);
  for (std::size_t i = 0; i < buttons.size(); ++i) inside(buttons[i], "button " + std::to_string(i));
  // 600 pixels are 888.9 units, less 100 of padding 788.9, while the eight buttons alone need 860,
  // so the popup cannot fit unshrunk.
  EXPECT_LT(display->resizer->localScale().y, 1) << "shrunk into the safe area's room";
  // The safe area limits the box only; a panel cut to it would leave undimmed strips at the edges.
  const Engine::Rect panel = Rect(manager->bgPanel).ScreenRect();
  EXPECT_FLOAT_EQ(panel.width, 540) << "the dimming panel still covers the whole screen";
  EXPECT_FLOAT_EQ(panel.height, 960);
}

TEST_F(PopupLayoutTest, ElevenButtonsGoTwoPerRowAndTheRecordKeepsIt) {
  auto popup = MakePopup("Eleven", "Menu", "", std::vector<std::string>(11, "Go"));
  ASSERT_FALSE(popup->Include2ButtonsPerRow);
  manager->ShowPopup(popup);
  // The layout writes the switch back into the popup it was given, so a record shown once with
  // eleven buttons stays two per row.
  EXPECT_TRUE(popup->Include2ButtonsPerRow) << "the record itself is changed";
  EXPECT_FLOAT_EQ(Slot(0).sizeDelta.x, 240);
  EXPECT_FLOAT_EQ(Slot(0).anchoredPosition.y, Slot(1).anchoredPosition.y) << "side by side";
  // Five pairs fill slots 0 to 9 and slot 10 is left alone in its row, centred at x = 0.
  EXPECT_FLOAT_EQ(Slot(10).sizeDelta.x, 500) << "the odd last one at full width";
  EXPECT_FLOAT_EQ(Slot(10).anchoredPosition.x, 0);

  // The switch happens above ten buttons, so ten is the largest count that keeps single rows.
  auto ten = MakePopup("Ten", "Menu", "", std::vector<std::string>(10, "Go"));
  manager->ShowPopup(ten);
  EXPECT_FALSE(ten->Include2ButtonsPerRow) << "ten still go one per row";
}

TEST_F(PopupLayoutTest, MoreButtonsThanSlotsShowsTheSlotsThereAreAndLogsOnce) {
  TestSupport::LogLines lines;
  // Read from the display, so the test keeps asking for three too many if the number of slots
  // changes.
  const std::size_t slots = display->buttons.size();
  manager->ShowPopup(MakePopup("Many", "Menu", "", std::vector<std::string>(slots + 3, "Go")));
  // The display looks at its popup again in later frames; these would repeat the warning if it
  // were logged on every pass.
  Frames(3);
  EXPECT_EQ(ShownSlots(), int(slots));
  EXPECT_EQ(manager->ButtonScreenRects().size(), slots);
  int warnings = 0;
  // Counts only lines that name this popup, so unrelated warnings do not disturb the result.
  for (const std::string& w : lines.Warnings()) warnings += w.find("Many") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(PopupLayoutTest, VariablesAreReplacedOnlyWhenThePopupAsksForIt) {
  auto& legal = ZUB::Helpers::ZUBLegal::Shared();
  legal.Data.doNotSell = true;
  legal.Data.cDataRequestId = "Ab3dE5gH";
  legal.Data.cGDPRAppliesString = "NO";
  const std::string text = "Sell: @doNotSell, id @cDataRequestId, consent @CONSENT_STATUS";
  auto popup = MakePopup("Vars", "", text, {"OK"});
  manager->ShowPopup(popup);
  EXPECT_EQ(display->description->text, text) << "typed as is without the flag";

  // The popup is shared with the display, so changing the record is enough; no second ShowPopup is
  // needed.
  popup->HasVariableReplacement = true;
  Frames(1);  // the display lays the changed record out again
  // The flag true becomes "Enabled", and "NO" for GDPR applying reads as consent "yes"; with
  // "UNKNOWN" below the same placeholder turns to "no".
  EXPECT_EQ(display->description->text, "Sell: Enabled, id Ab3dE5gH, consent yes");
  legal.Data.doNotSell = false;
  legal.Data.cGDPRAppliesString = "UNKNOWN";
  // Only the legal data changed this time, not the popup, and the text still has to follow.
  Frames(1);
  EXPECT_EQ(display->description->text, "Sell: Disabled, id Ab3dE5gH, consent no");
  // Replacement works on a copy for display; writing the result back would freeze the first values
  // and leave nothing to replace later.
  EXPECT_EQ(popup->Description, text) << "the record keeps its placeholders";
}

TEST_F(PopupLayoutTest, AnOverriddenDescriptionShowsInTheNextFrame) {
  manager->ShowPopup(MakePopup("Over", "Title", "Before", {"OK"}));
  manager->OverrideDescription("After");
  Frames(1);
  EXPECT_EQ(display->description->text, "After");
}

}  // namespace
}  // namespace PopupTests
