// The popup manager: InPopup over the open and close animations, a show during closing, the
// button press with its stops and its ignored cases, links, the copied description and the
// input field, on the real layer pressed through the pointer.
#include <gtest/gtest.h>

#include "engine/input/TextInputField.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "tests/support/LogLines.h"
#include "tests/zub-sdk/Popups/PopupTestKit.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace PopupTests {
namespace {

using Engine::Vector2;

class PopupManagerTest : public PopupLayerTest {
 protected:
  void SetUp() override {
    PopupLayerTest::SetUp();
    // Records each address in place of opening it and reports success.
    Engine::AppInfo::SetOpenURLHook([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  float Scale() const { return display->transform().localScale().x; }
  bool PanelShown() const { return manager->bgPanel->enabled(); }
  // Gives screen pixels, the space in which Tap feeds the pointer.
  Vector2 Centre(const Engine::Component* c) const {
    const Engine::Rect r = c->gameObject().GetComponent<Engine::UI::UIRect>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Goes the way a player does: the tap gives the field focus, the text is fed to the focused
  // field, and one frame lets it arrive. A failed focus check ends only this helper.
  void Type(const std::string& text) {
    Tap(Centre(display->inputField));
    ASSERT_TRUE(display->inputField->isFocused());
    Engine::TextInputField::FeedText(text);
    Frames(1);
  }
  std::vector<std::string> opened;
};

TEST_F(PopupManagerTest, InPopupHoldsFromTheShowUntilTheClosingAnimationEnds) {
  EXPECT_FALSE(PopupManager::InPopup);
  EXPECT_FALSE(PanelShown()) << "a closed layer takes no press";
  manager->ShowPopup(MakePopup("Info", "Hi", "Text", {"OK"}));
  // Checked before any frame runs: the flag is set by the show itself, not by the animation.
  EXPECT_TRUE(PopupManager::InPopup) << "at once";
  EXPECT_EQ(ShowingName(), "Info");
  Settle();
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_EQ(manager->bgPanel->color, manager->targetPanelColor);

  PressButton(0);
  EXPECT_TRUE(PopupManager::InPopup) << "still closing";
  // Showing() is already empty while InPopup still holds, so the two must not be used in place of
  // each other during closing.
  EXPECT_EQ(manager->Showing(), nullptr) << "nothing to press while it closes";
  EXPECT_FALSE(display->gameObject().activeSelf()) << "the content vanishes at once";
  EXPECT_TRUE(PanelShown()) << "only the panel fades";
  Settle();
  EXPECT_FALSE(PopupManager::InPopup);
  EXPECT_FALSE(PanelShown());
  EXPECT_FLOAT_EQ(manager->bgPanel->color.a, 0);
  // currentPopup outlives the closing, unlike Showing(); a value in it does not mean that a popup
  // is open.
  EXPECT_EQ(manager->currentPopup->name, "Info") << "the closed popup is kept";
}

TEST_F(PopupManagerTest, AShowDuringClosingReopensFromTheCurrentScale) {
  manager->ShowPopup(MakePopup("First", "Hi", "", {"OK"}));
  Settle();
  manager->HidePopup();
  // Long enough for the closing to be under way and too short for it to end; the two ASSERTs on
  // the scale confirm this, since at 0 or 1 a jump would go unnoticed.
  Frames(5);
  const float midway = Scale();
  ASSERT_GT(midway, 0.01f);
  ASSERT_LT(midway, 0.99f);
  manager->ShowPopup(MakePopup("Second", "Again", "", {"OK"}));
  // No frame has run since the show, so any difference would come from the show resetting the
  // scale.
  EXPECT_FLOAT_EQ(Scale(), midway) << "no jump";
  EXPECT_EQ(ShowingName(), "Second");
  // Runs past the time at which the first popup's closing would have finished; had it not been
  // stopped, it would now clear InPopup under the second popup.
  Settle();
  EXPECT_TRUE(PopupManager::InPopup) << "the stopped closing never ends the popup";
  EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(PopupManagerTest, AWrongChallengeAnswerShowsTheSameChallengeAgainAndItStaysOpen) {
  const PopupPtr challenge = manager->LegalPopups.RequestMyDataRequest;
  ASSERT_TRUE(challenge);
  manager->ShowPopup(challenge);
  Settle();
  // The right letters in lower case: the answer is compared with case.
  Type("xrwcvfkb rlcl");
  PressButton(0);
  Settle();
  // Compared by pointer, so it is the very same record and not a copy with the same text.
  EXPECT_EQ(manager->Showing(), challenge);
  EXPECT_TRUE(PopupManager::InPopup);
  // The field has to be emptied, or the next answer would be appended to the wrong one and fail as
  // well.
  EXPECT_EQ(PopupManager::GetInputField(), "") << "shown again with an empty field";

  Type("XRWCVFKB RLCL");
  PressButton(0);
  Settle();
  EXPECT_EQ(ShowingName(), "RequestMyDataSending");
}

TEST_F(PopupManagerTest, PressesWithoutAPopupOrPastTheButtonsAreIgnoredWithALogLine) {
  TestSupport::LogLines lines;
  // Called directly, because no button on screen could be tapped for an index that does not exist.
  manager->ClickPopupButton(0);
  EXPECT_FALSE(PopupManager::InPopup);
  ASSERT_EQ(lines.Warnings().size(), 1u);

  manager->ShowPopup(MakePopup("Two", "Hi", "", {"A", "B"}));
  Settle();
  // With two buttons the valid indices are 0 and 1, so 2 is the first one past the end; together
  // with -1 it brings the warnings to 3.
  manager->ClickPopupButton(2);
  manager->ClickPopupButton(-1);
  EXPECT_EQ(ShowingName(), "Two");
  EXPECT_EQ(lines.Warnings().size(), 3u);
  manager->ClickPopupButton(1);
  EXPECT_EQ(manager->Showing(), nullptr);
}

TEST_F(PopupManagerTest, AButtonOpensItsLinkAndItsFollowUpOrStaysWhenItPersists) {
  auto next = MakePopup("Next", "Next", "", {"OK"});
  auto popup = MakePopup("Links", "Hi", "", {"Site", "More", "Stay"});
  popup->Buttons[0].GoToUrl = true;
  // The two addresses differ so that the check below shows which of them was picked.
  popup->Buttons[0].AndroidUrl = "https://studio.example/blockpuzzle/help";
  popup->Buttons[0].IOSUrl = "https://studio.example/ios";
  popup->Buttons[1].GoToNewPopup = true;
  popup->Buttons[1].NewPopup = next;
  popup->Buttons[2].PersistsPopup = true;
  manager->ShowPopup(popup);
  Settle();
  // The persisting button goes first, as the popup it leaves open is needed for the next press.
  PressButton(2);
  EXPECT_EQ(ShowingName(), "Links");
  PressButton(0);
  EXPECT_EQ(opened, std::vector<std::string>{"https://studio.example/blockpuzzle/help"});
  EXPECT_EQ(manager->Showing(), nullptr) << "a link button without persistence closes";
  // The link button closed the popup, so it is shown again to reach the follow-up button.
  manager->ShowPopup(popup);
  Settle();
  PressButton(1);
  EXPECT_EQ(manager->Showing(), next);
}

TEST_F(PopupManagerTest, TheTermsLinksOfTheNoticeOpenTheirPagesAndTapsBesideThemDoNothing) {
  manager->ShowPopup(manager->LegalPopups.TermsAndPrivacy);
  Settle();
  const Engine::UI::Text& text = *display->description;
  const Engine::Rect r = text.gameObject().GetComponent<Engine::UI::UIRect>()->ScreenRect();
  std::optional<Vector2> terms, privacy, plain;
  // Where the links fall depends on font and wrapping, so the text's rectangle is searched in
  // steps of 2 pixels and the first point of each kind is kept.
  for (float y = r.y + 1; y < r.y + r.height; y += 2)
    for (float x = r.x + 1; x < r.x + r.width; x += 2) {
      const std::string id = text.LinkAt({x, y});
      if (id == "TermsOfService" && !terms) terms = Vector2{x, y};
      if (id == "PrivacyPolicy" && !privacy) privacy = Vector2{x, y};
      // LinkAt gives an empty id where there is no link, which marks a point beside them.
      if (id.empty() && !plain) plain = Vector2{x, y};
    }
  // All three points are dereferenced below, so the test must stop here if one was not found.
  ASSERT_TRUE(terms && privacy && plain);
  // Tapped first, while the list is still empty, so an address opened by mistake would be seen.
  Tap(*plain);
  EXPECT_TRUE(opened.empty());
  Tap(*terms);
  Tap(*privacy);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://studio.example/blockpuzzle/terms",
                                              "https://studio.example/blockpuzzle/privacy"}));
  EXPECT_EQ(ShowingName(), "TermsAndPrivacy") << "reading the pages leaves the notice up";
}

TEST_F(PopupManagerTest, ATapOnACopyableDescriptionCopiesTheStoredText) {
  std::string clipboard;
  // The first hook answers reads, the second takes writes; both work on the local string in place
  // of the system clipboard.
  Engine::AppInfo::SetClipboardHooks([&] { return clipboard; }, [&](const std::string& t) { clipboard = t; });
  auto popup = MakePopup("Copy", "Id", "Your id:[n]abc", {"OK"});
  manager->ShowPopup(popup);
  Settle();
  Tap(Centre(display->description));
  EXPECT_EQ(clipboard, "") << "not copyable";
  // Set on the record while it is showing; the tap looks at the flag when it happens, so no new
  // show is needed.
  popup->DescriptionCopyable = true;
  Tap(Centre(display->description));
  EXPECT_EQ(clipboard, "Your id:[n]abc") << "the stored text, before replacements";
}

TEST_F(PopupManagerTest, TheInputFieldKeepsAHundredWholeCharacters) {
  auto popup = MakePopup("Field", "Type", "", {"OK"});
  popup->IncludeInputField = true;
  manager->ShowPopup(popup);
  Settle();
  std::string many;
  // 120 characters make 240 bytes, past the limit whether it is counted in characters or in bytes.
  for (int i = 0; i < 120; ++i) many += "\xC3\xA9";  // é, two bytes each
  display->inputField->SetText(many);
  Frames(1);
  const std::string kept = PopupManager::GetInputField();
  // A limit of 100 bytes would have kept only 50 of these characters; 200 bytes show that
  // characters are counted.
  EXPECT_EQ(kept.size(), 200u) << "100 characters of two bytes, none cut in half";
  // The beginning is kept and the surplus is dropped from the end.
  EXPECT_EQ(kept, many.substr(0, 200));
}

}  // namespace
}  // namespace PopupTests
