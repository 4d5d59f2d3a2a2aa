// The hidden code areas: swipes read as unit directions, the passcode check, and the long press
// on the popup's title, through the real layer and its pointer path.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/zub-sdk/Popups/PopupTestKit.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace PopupTests {
namespace {

using ZUB::Popups::PopupCodeButton;
using V = Engine::Vector2;
using VI = Engine::Vector2Int;

// Start and expected direction are spelled out together, so a row such as (180, 110) with (1, 0)
// reads as 80 right and 10 up: the longer axis wins and its sign is kept.
struct SwipeCase {
  const char* name;
  V to;  // from (100, 100)
  VI swipe;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SwipeCase; without it a failing case would print as raw bytes.
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class SwipeDirectionTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeDirectionTest, ReducesToAUnitDirection) {
  const SwipeCase& c = GetParam();
  const VI swipe = PopupCodeButton::SwipeOf({100, 100}, c.to);
  EXPECT_EQ(swipe.x, c.swipe.x) << c.name;
  EXPECT_EQ(swipe.y, c.swipe.y) << c.name;
}

// The two 45 degree rows pin the tie: with equal distances on both axes the vertical one is taken,
// and 50.01 across against 50 up is enough to turn the result horizontal.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeDirectionTest,
                         ::testing::Values(SwipeCase{"Right", {180, 110}, {1, 0}}, SwipeCase{"Left", {20, 90}, {-1, 0}},
                                           SwipeCase{"Up", {110, 180}, {0, 1}}, SwipeCase{"Down", {95, 10}, {0, -1}},
                                           SwipeCase{"DiagonalAt45IsVertical", {150, 150}, {0, 1}},
                                           SwipeCase{"DiagonalAt45DownLeftIsVertical", {50, 50}, {0, -1}},
                                           SwipeCase{"JustPast45IsHorizontal", {150.01f, 150}, {1, 0}},
                                           SwipeCase{"TapIsZero", {100, 100}, {0, 0}},
                                           SwipeCase{"TinyMoveIsZero", {100.000001f, 100}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

class PasscodeTest : public ::testing::Test {
 protected:
  // Three steps, up, up, left, so the queue in these tests holds at most four swipes.
  PasscodeTest() { code.passcode = {{0, 1}, {0, 1}, {-1, 0}}; }
  // Adds the swipes oldest first, the order in which a finger would make them.
  void Swipes(std::initializer_list<VI> swipes) {
    for (VI s : swipes) code.AddSwipe(s);
  }
  PopupCodeButton code;
};

TEST_F(PasscodeTest, MatchesTheNewestSwipesAndKeepsOneSpare) {
  Swipes({{0, 1}, {0, 1}});
  EXPECT_FALSE(code.CheckPasscode()) << "fewer swipes than steps";
  Swipes({{-1, 0}});
  EXPECT_TRUE(code.CheckPasscode());

  // Without this the match just made would still be in the queue and the next case would not start
  // from nothing.
  code.ClearCodeQueue();
  // Four swipes fill the queue exactly; only the newest three, up, up, left, are held against the
  // passcode.
  Swipes({{1, 0}, {0, 1}, {0, 1}, {-1, 0}});
  EXPECT_TRUE(code.CheckPasscode()) << "an extra swipe before the code still matches";
  // Five more swipes on a full queue push out everything older: down, up, up, left remain, and the
  // last three match again.
  Swipes({{1, 0}, {0, -1}, {0, 1}, {0, 1}, {-1, 0}});
  EXPECT_EQ(code.pastSwipes.size(), code.passcode.size() + 1) << "the queue keeps passcode length + 1";
  EXPECT_TRUE(code.CheckPasscode());

  // The newest three are now up, left, right, so a correct code followed by one more swipe no
  // longer counts.
  Swipes({{1, 0}});
  EXPECT_FALSE(code.CheckPasscode()) << "a wrong last swipe";
  code.ClearCodeQueue();
  EXPECT_TRUE(code.pastSwipes.empty());
}

// Zero steps would agree with any queue if merely compared one by one, so the empty passcode has
// to be refused on its own. The queue limit still follows length + 1, here 0 + 1, which is why two
// swipes leave one.
TEST_F(PasscodeTest, AnEmptyPasscodeNeverMatches) {
  code.passcode.clear();
  EXPECT_FALSE(code.CheckPasscode());
  Swipes({{0, 0}, {1, 0}});
  EXPECT_FALSE(code.CheckPasscode());
  EXPECT_EQ(code.pastSwipes.size(), 1u);
}

// The shipped internal passcode: up, up, down, down, left, right; public: left, right, left, right.
class CodeAreaTest : public PopupLayerTest {
 protected:
  void SetUp() override {
    PopupLayerTest::SetUp();
    manager->ShowPopup(MakePopup("Info", "Hello", "Some text", {"OK"}));
    // Halves are exact in binary floating point, so sums of these frames carry no rounding and a
    // hold of exactly 3 s can be told from a longer one.
    Frames(2, 0.5f);  // open; the clock stays on whole half seconds for the long press
  }
  void Enter(const std::string& area, std::initializer_list<V> swipes) {
    for (V s : swipes) SwipeOn(area, s);
  }
  static constexpr V kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};
};

TEST_F(CodeAreaTest, TheInternalCodeThenAClosingPressOpensTheDeveloperMenu) {
  // Seven swipes for a code of six steps: the queue has room for the code plus one, so the leading
  // right does not spoil the match.
  Enter("internal", {kRight, kUp, kUp, kDown, kDown, kLeft, kRight});  // one extra swipe first
  EXPECT_EQ(ShowingName(), "Info") << "swipes alone change nothing";
  // The code is evaluated by the button press that closes the popup, not by the last swipe.
  PressButton(0);
  EXPECT_EQ(ShowingName(), "DevMode");
  // Both queues are emptied by the press, also the one whose code was not entered.
  EXPECT_TRUE(manager->codeButtonInternal->pastSwipes.empty());
  EXPECT_TRUE(manager->codeButtonPublic->pastSwipes.empty());
}

TEST_F(CodeAreaTest, ThePublicCodeBelowThePopupOpensThePublicMenu) {
  Enter("public", {kLeft, kRight, kLeft, kRight});
  PressButton(0);
  ASSERT_NE(manager->Showing(), nullptr);
  EXPECT_EQ(ShowingName(), "PublicDevMode");
}

TEST_F(CodeAreaTest, AWrongLastSwipeJustClosesAndEmptiesTheQueue) {
  // Only the sixth swipe differs from the code, left in place of right.
  Enter("internal", {kUp, kUp, kDown, kDown, kLeft, kLeft});
  PressButton(0);
  EXPECT_EQ(manager->Showing(), nullptr);
  EXPECT_TRUE(manager->codeButtonInternal->pastSwipes.empty());
}

TEST_F(CodeAreaTest, SwipesOnThePopupBoxAreNotCounted) {
  const auto box = ZUB::Popups::PopupLayerArea("long-press");
  ASSERT_TRUE(box);
  const V centre{box->x + box->width / 2, box->y + box->height / 2};
  // The same upward move in a code area would add a swipe; starting on the popup itself it must
  // reach neither queue.
  Swipe(centre, centre + V{0, 10});
  EXPECT_TRUE(manager->codeButtonInternal->pastSwipes.empty());
  EXPECT_TRUE(manager->codeButtonPublic->pastSwipes.empty());
}

// A press on the title held for more than 3 s (the shipped delay) opens the support popup.
class LongPressTest : public CodeAreaTest {
 protected:
  // Press, `heldFrames` frames of 0.5 s, release: exactly heldFrames / 2 seconds apart.
  void Hold(int heldFrames) {
    const auto title = ZUB::Popups::PopupLayerArea("long-press");
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(title);
    const V at{title->x + title->width / 2, title->y + title->height / 2};
    Frame([&] { Engine::Input::FeedMouseButton(true, at); }, 0.5f);
    // Starts at 1 because the release frame adds the last half second: Hold(6) runs five idle
    // frames and then releases, 6 * 0.5 = 3 s after the press.
    for (int i = 1; i < heldFrames; ++i) Frame({}, 0.5f);
    Frame([&] { Engine::Input::FeedMouseButton(false, at); }, 0.5f);
  }
};

// The delay is compared strictly: 3.0 s is not more than 3 s, while one frame more, 3.5 s, is.
TEST_F(LongPressTest, ExactlyTheDelayDoesNotTriggerLongerDoes) {
  Hold(6);
  EXPECT_EQ(ShowingName(), "Info") << "released after exactly 3 s";
  Hold(7);
  EXPECT_EQ(ShowingName(), "Support") << "released after 3.5 s";
}

TEST_F(LongPressTest, SupportOverTheTermsNoticeReturnsToItWhicheverWayItCloses) {
  const PopupPtr terms = manager->LegalPopups.TermsAndPrivacy;
  ASSERT_TRUE(terms);
  manager->ShowPopup(terms);
  Frames(2, 0.5f);
  // The second round starts from the notice that the first one returned to, so it also shows that
  // the way back can be used repeatedly.
  for (const int button : {1, 0}) {  // Cancel, then Send
    Hold(7);
    ASSERT_EQ(ShowingName(), "Support");
    Hold(7);
    EXPECT_EQ(ShowingName(), "Support") << "a long press on the support popup itself changes nothing";
    PressButton(button);
    Frames(2, 0.5f);
    EXPECT_EQ(manager->Showing(), terms) << "button " << button << " of support leaves the notice to answer";
  }
  // Neither button of the support popup may count as an answer to the terms.
  EXPECT_FALSE(ZUB::Helpers::ZUBLegal::Shared().Data.cTermsAndPrivacyAccepted);
}

}  // namespace
}  // namespace PopupTests
