// The popup assets: the reader on good and bad files, and the shipped popups (they all load
// without a warning, and the legal ones call the functions of their flows).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/AppInfo.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"
#include "tests/zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/Popups/PopupAssets.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupLayer.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace PopupTests {
namespace {

using ZUB::Helpers::ZUBFunctionEnums;
using ZUB::Helpers::ZUBLegalZUBFunctions;
using ZUB::Popups::KeyboardType;
using ZUB::Popups::PopupAssets;
using ZUB::Popups::PopupLibrary;
using ZUB::Popups::PopupPtr;

// The operations a popup's buttons call, as "Class.Function".
std::set<std::string> Calls(const ZUB::Popups::Popup& popup) {
  // A set, so neither the order of buttons nor a repeated call matters. Disabled events are
  // counted like enabled ones.
  std::set<std::string> calls;
  for (const auto& button : popup.Buttons)
    for (const auto& event : button.Events) calls.insert(event.Describe());
  return calls;
}

class ShippedPopupsTest : public SdkTests::SdkStoreFixture {};

TEST_F(ShippedPopupsTest, TheLayerBuildsFromTheShippedDataWithoutAWarning) {
  Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  // Capturing begins after the assets are generated, so the problems counted are those of building
  // the layer and of the loads below.
  TestSupport::LogLines lines;
  ZUB::Popups::PopupManager& manager = ZUB::Popups::BuildPopupLayer(*scene);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(lines.Problems().empty()) << lines.Problems().front();

  const auto& legal = manager.LegalPopups;
  // Support is not among the legal popups, so it is loaded by name and held to the same rules.
  const PopupPtr all[] = {legal.TermsAndPrivacy, legal.LegalPopupData, legal.LegalPopupNoData, legal.LegalZipCodeCheck,
                          legal.LegalDataOptions, legal.LegalDataOptionsNone, legal.RequestMyDataWarning,
                          legal.RequestMyDataRequest, legal.RequestMyDataRequested, legal.RequestMyDataReady,
                          legal.RequestMyDataSending, legal.DeleteMyDataWarning, legal.DeleteMyDataDelete,
                          legal.DeleteMyDataConfirm, legal.DataOptionsConsentStatus, legal.DataOptionsDoNotSellStatus,
                          legal.DataOptionsDoNotSellChanged, manager.library->Load("Support")};
  for (const PopupPtr& popup : all) {
    // Stops the test on a missing popup, since the lines below read through the pointer.
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->Title.empty()) << popup->name;
    EXPECT_FALSE(popup->Description.empty()) << popup->name;
    bool wayOut = false;
    // A button that persists the popup keeps it on screen, so at least one button without that
    // flag is needed for the player to get out.
    for (const auto& button : popup->Buttons) wayOut = wayOut || !button.PersistsPopup;
    EXPECT_TRUE(wayOut) << popup->name << " has no button that leaves it";
    // The display's buttons are all the room a popup has, so a popup with more of them than that
    // would not fit.
    EXPECT_LE(popup->Buttons.size(), manager.display->buttons.size()) << popup->name;
  }
  EXPECT_GE(manager.display->buttons.size(), 14u) << "the developer menu's 13 buttons fit";
  const auto& contact = legal.RequestMyDataReady->Buttons.front();
  EXPECT_TRUE(contact.GoToNewPopup);
  // Compares pointers, not contents: an equal copy of the support popup would fail here.
  EXPECT_EQ(contact.NewPopup, manager.library->Load("Support")) << "the ready copy's way to support is the layer's";
  for (const PopupPtr& policies : {legal.LegalPopupData, legal.LegalPopupNoData})
    for (const std::size_t i : {0u, 1u}) {
      EXPECT_TRUE(policies->Buttons[i].GoToUrl);
      // rfind from position 0 can match only at the very start, so this is a test of the prefix.
      EXPECT_EQ(policies->Buttons[i].AndroidUrl.rfind("https://", 0), 0u) << policies->name << " button " << i;
    }
  // Asked a second time because the Support loads came after the first check or beside it.
  EXPECT_TRUE(lines.Problems().empty());
}

TEST_F(ShippedPopupsTest, TheLegalPopupsCallTheirFlowsFunctions) {
  Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
  PopupLibrary library;
  // Set before the loading, so that the buttons can take their addresses from here as the files
  // are read.
  library.links = {{"TermsOfService", "https://t.example"}, {"PrivacyPolicy", "https://p.example"}};
  const auto legal = library.LoadLegalPopups();
  struct Expect {
    PopupPtr popup;
    std::set<std::string> calls;
  };
  // Each set must match exactly: a call too many fails as surely as one missing. A new button
  // event in one of these popups therefore needs its row changed too.
  const Expect table[] = {
      {legal.TermsAndPrivacy, {"ZUBLegal.TermsAndPrivacyContinueTapped"}},
      {legal.LegalPopupData,
       {"ZUBLegal.LegalPopupPrivacyTapped", "ZUBLegal.LegalPopupTermsTapped", "ZUBLegal.LegalPopupDataTapped"}},
      {legal.LegalZipCodeCheck, {"ZUBLegal.VerifyZipCode"}},
      {legal.LegalDataOptions, {"ZUBLegal.RequestMyDataTapped", "ZUBLegal.DeleteMyDataTapped", "ZUBLegal.DataOptionsTapped"}},
      {legal.RequestMyDataWarning, {"ZUBLegal.RequestMyDataWarningContinueTapped"}},
      {legal.RequestMyDataRequest, {"ZUBLegal.RequestMyDataVerifyRequestChallenge"}},
      {legal.DeleteMyDataWarning, {"ZUBLegal.DeleteMyDataContinueTapped"}},
      {legal.DeleteMyDataDelete, {"ZUBLegal.DeleteMyDataVerifyDeleteChallenge"}},
      {legal.DataOptionsDoNotSellStatus, {"ZUBLegal.EnableDoNotSell", "ZUBLegal.DisableDoNotSell"}},
      {library.Load("Support"), {"ZUBUtilities.SendSupportMessage"}},
  };
  for (const Expect& e : table) {
    ASSERT_TRUE(e.popup);
    EXPECT_EQ(Calls(*e.popup), e.calls) << e.popup->name;
  }
  // The text keeps the link's name in its tag, not the address, unlike the buttons below, which
  // hold the address itself.
  const auto& terms = legal.TermsAndPrivacy->Description;
  EXPECT_NE(terms.find("<link=\"TermsOfService\">"), std::string::npos);
  EXPECT_NE(terms.find("<link=\"PrivacyPolicy\">"), std::string::npos);
  for (const PopupPtr& policies : {legal.LegalPopupData, legal.LegalPopupNoData}) {
    // The order of the buttons counts: privacy is first and terms second, in both policy popups.
    EXPECT_EQ(policies->Buttons[0].AndroidUrl, "https://p.example") << "the address has one home, the links";
    EXPECT_EQ(policies->Buttons[0].IOSUrl, "https://p.example");
    EXPECT_EQ(policies->Buttons[1].AndroidUrl, "https://t.example");
  }

  EXPECT_TRUE(legal.LegalZipCodeCheck->IncludeInputField);
  EXPECT_EQ(legal.LegalZipCodeCheck->InputKeyboardType, KeyboardType::IntegerNumber);
  EXPECT_TRUE(legal.RequestMyDataRequest->IncludeInputField);
  EXPECT_NE(legal.RequestMyDataRequest->Description.find("XRWCVFKB RLCL"), std::string::npos);
  EXPECT_TRUE(legal.DeleteMyDataDelete->IncludeInputField);
  EXPECT_NE(legal.DeleteMyDataDelete->Description.find("FTZN GSAA EB NBUP"), std::string::npos);
  // The flag and the token are checked together, as a popup marked for replacement needs a token
  // in its text to be replaced.
  for (const auto& [popup, variable] : {std::pair{legal.RequestMyDataSending, "@cDataRequestId"},
                                        std::pair{legal.DataOptionsConsentStatus, "@CONSENT_STATUS"},
                                        std::pair{legal.DataOptionsDoNotSellStatus, "@doNotSell"}}) {
    EXPECT_TRUE(popup->HasVariableReplacement) << popup->name;
    EXPECT_NE(popup->Description.find(variable), std::string::npos) << popup->name;
  }
  EXPECT_EQ(legal.LegalDataOptions->Buttons.back().NewPopup, legal.LegalPopupData) << "Back returns to the same record";
}

// Needs no scene: each test writes its own files under a temporary popups folder and reads them
// with a fresh library, while the log lines are captured.
class PopupReaderTest : public ::testing::Test {
 protected:
  PopupReaderTest() {
    std::filesystem::create_directories(dir.path() / "popups" / "set");
    // The library member already exists when this body runs, so it has to look up the assets
    // directory at each load and not when it is made.
    Engine::AppInfo::SetAssetsDir(dir.path());
  }
  // The assets directory is shared by the whole process. It is set back here, before the members
  // and with them the temporary directory are destroyed.
  ~PopupReaderTest() override { Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS); }
  // The path is relative to the popups folder, which is also where Load looks when no folder is
  // given.
  void Write(const std::string& path, const std::string& text) { dir.write("popups/" + path, text); }
  TestSupport::TempDir dir;
  PopupLibrary library;
  TestSupport::LogLines lines;
};

TEST_F(PopupReaderTest, ReadsEveryFieldEventsAndFollowUps) {
  // Gives the fields values other than their defaults, so one that is not read shows. The three
  // buttons cover the forms a button takes: events with a link, a follow-up written inline as an
  // object, and a follow-up named by a string.
  Write("set/A.json", R"({"DebugPopup": true, "Title": "A", "Description": "x[n]y", "DescriptionCopyable": true,
    "HasVariableReplacement": true, "IncludeInputField": true, "LargeInputField": true, "InputFieldPrompt": "p",
    "InputKeyboardType": "email", "Include2ButtonsPerRow": true,
    "Buttons": [
      {"ButtonText": "Go", "PersistsPopup": true, "GoToUrl": true, "IOSUrl": "https://i.example", "AndroidUrl": "https://a.example",
       "Events": [{"class": "ZUBLegal", "function": "VerifyZipCode", "enabled": false},
                  {"class": "ZUBUtilities", "function": "SendSupportMessage"}]},
      {"ButtonText": "Inline", "GoToNewPopup": true, "NewPopup": {"Title": "Inner", "InputKeyboardType": "decimal"}},
      {"ButtonText": "To B", "GoToNewPopup": true, "NewPopup": "B"}]})");
  Write("set/B.json", R"({"Title": "B", "Buttons": [{"ButtonText": "Back", "GoToNewPopup": true, "NewPopup": "A"}]})");
  // B is named without a folder and exists only in this one, so a follow-up is looked for in the
  // folder of the popup that names it.
  const PopupPtr a = library.Load("A", "popups/set");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "A");
  EXPECT_TRUE(a->DebugPopup && a->DescriptionCopyable && a->HasVariableReplacement && a->IncludeInputField &&
              a->LargeInputField && a->Include2ButtonsPerRow);
  // The reader leaves the [n] marker as it stands; it does not turn it into a line break.
  EXPECT_EQ(a->Description, "x[n]y");
  EXPECT_EQ(a->InputFieldPrompt, "p");
  EXPECT_EQ(a->InputKeyboardType, KeyboardType::EmailAddress);
  ASSERT_EQ(a->Buttons.size(), 3u);
  const auto& go = a->Buttons[0];
  EXPECT_TRUE(go.PersistsPopup && go.GoToUrl);
  EXPECT_EQ(go.AndroidUrl, "https://a.example");
  EXPECT_EQ(go.IOSUrl, "https://i.example");
  ASSERT_EQ(go.Events.size(), 2u);
  // A disabled event is kept with its flag off, not dropped. The second event leaves "enabled" out
  // and so counts as enabled.
  EXPECT_FALSE(go.Events[0].isEnabled);
  EXPECT_EQ(go.Events[0].scriptType, ZUBFunctionEnums::ZUBLegal);
  // scriptType says which class is meant, and the member named after that class holds the
  // function.
  EXPECT_EQ(go.Events[0].ZUBLegal, ZUBLegalZUBFunctions::VerifyZipCode);
  EXPECT_EQ(go.Events[1].Describe(), "ZUBUtilities.SendSupportMessage");
  EXPECT_TRUE(go.Events[1].isEnabled);
  ASSERT_TRUE(a->Buttons[1].NewPopup);
  EXPECT_EQ(a->Buttons[1].NewPopup->Title, "Inner");
  EXPECT_EQ(a->Buttons[1].NewPopup->InputKeyboardType, KeyboardType::DecimalNumber);
  const PopupPtr b = a->Buttons[2].NewPopup;
  ASSERT_TRUE(b);
  // Loading A leads to B, which names A again. The reader must hand back the record it has already
  // begun, as reading the file anew each time would never end.
  EXPECT_EQ(b->Buttons[0].NewPopup, a) << "files naming each other share one record";
  EXPECT_EQ(library.Load("B", "popups/set"), b) << "and a later load of the library too";
  EXPECT_TRUE(lines.Problems().empty());
}

TEST_F(PopupReaderTest, TheLibraryFreesItsRecordsThoughTheyNameEachOther) {
  // Two cycles: A leads through an unnamed inline popup to B and back to A, and A's second button
  // names A itself. The inline one matters because it has no name to be found by.
  Write("A.json", R"({"Buttons": [{"GoToNewPopup": true, "NewPopup": {"Buttons": [{"GoToNewPopup": true, "NewPopup": "B"}]}},
    {"GoToNewPopup": true, "NewPopup": "A"}]})");
  Write("B.json", R"({"Buttons": [{"ButtonText": "Back", "GoToNewPopup": true, "NewPopup": "A"}]})");
  // Weak pointers, so that the test can watch the records without keeping them alive.
  std::weak_ptr<ZUB::Popups::Popup> a, b;
  {
    auto own = std::make_unique<PopupLibrary>();
    // Declared after the library's owner, so it is released first at the end of the block. No
    // reference of the test's own is then left when the library is destroyed.
    const PopupPtr loaded = own->Load("A");
    ASSERT_TRUE(loaded);
    a = loaded;
    b = loaded->Buttons[0].NewPopup->Buttons[0].NewPopup;
    ASSERT_FALSE(b.expired());
    EXPECT_EQ(b.lock()->Buttons[0].NewPopup, loaded) << "Back returns to the very record";
    EXPECT_EQ(loaded->Buttons[1].NewPopup, loaded);
  }
  // Records that hold each other by shared pointers never reach a count of zero by themselves, so
  // the library has to cut the follow-ups when it goes.
  EXPECT_TRUE(a.expired()) << "the cycles through A are broken when the library goes";
  EXPECT_TRUE(b.expired());
}

TEST_F(PopupReaderTest, AButtonsLinkTakesTheLibrarysAddress) {
  library.links = {{"PrivacyPolicy", "https://p.example"}};
  // One Link fills the addresses of both platforms. The first name is in the table, the second is
  // not.
  Write("L.json", R"({"Buttons": [{"GoToUrl": true, "Link": "PrivacyPolicy"}, {"GoToUrl": true, "Link": "Elsewhere"}]})");
  const PopupPtr popup = library.Load("L");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Buttons[0].AndroidUrl, "https://p.example");
  EXPECT_EQ(popup->Buttons[0].IOSUrl, "https://p.example");
  EXPECT_EQ(popup->Buttons[1].AndroidUrl, "") << "an unknown link opens nothing";
  // Exactly one line: the unknown name is reported and the known one is silent.
  ASSERT_EQ(lines.Problems().size(), 1u);
  EXPECT_NE(lines.Problems()[0].find("Elsewhere"), std::string::npos) << lines.Problems()[0];
}

TEST_F(PopupReaderTest, BadDataIsLoggedAndNeverStopsTheLoad) {
  // Text that ends in the middle of an object, so it does not parse. The next file parses but is a
  // list where an object is required; both give null.
  Write("Broken.json", "{\"Title\": ");
  EXPECT_EQ(library.Load("Broken"), nullptr);
  Write("List.json", "[1, 2]");
  EXPECT_EQ(library.Load("List"), nullptr);
  EXPECT_EQ(library.Load("Missing"), nullptr);
  EXPECT_EQ(library.Load("../popups/List"), nullptr) << "names are plain names";
  // Remembers how many lines the failed loads left, so that the checks on Odd.json below can start
  // after them.
  const std::size_t fileProblems = lines.Problems().size();
  EXPECT_GE(fileProblems, 4u);

  // A file that is sound JSON with faulty members. It must still load, each faulty part being left
  // out or left at its default.
  Write("Odd.json", R"({"Title": 5, "Colour": "red", "IncludeInputField": "yes", "InputKeyboardType": "phone",
    "Buttons": [7, {"ButtonText": "A", "Events": [{"class": "ZUBLegal", "function": "Nope"}, {"class": "Nobody",
    "function": "VerifyZipCode"}, {"function": "VerifyZipCode"}, {"class": "ZUBLegal", "function": "VerifyZipCode"}]},
    {"ButtonText": "B", "GoToNewPopup": true, "NewPopup": "Gone"}, {"ButtonText": "C", "NewPopup": 3}]})");
  const PopupPtr odd = library.Load("Odd");
  ASSERT_TRUE(odd);
  // The wrong type is not converted: 5 does not become "5", nor does "yes" become true. The
  // unknown keyboard name gives the standard keyboard.
  EXPECT_EQ(odd->Title, "");
  EXPECT_FALSE(odd->IncludeInputField);
  EXPECT_EQ(odd->InputKeyboardType, KeyboardType::Standard);
  // Dropping the 7 moves the rest up, so button A is at index 0 and not 1.
  ASSERT_EQ(odd->Buttons.size(), 3u) << "the number is dropped, the buttons kept";
  // An unknown function, an unknown class and a missing class each cost only their own event, and
  // the good one after them is still read.
  ASSERT_EQ(odd->Buttons[0].Events.size(), 1u) << "only the known function stays";
  EXPECT_EQ(odd->Buttons[0].Events[0].Describe(), "ZUBLegal.VerifyZipCode");
  // No file has the name Gone, and 3 is neither a name nor an object, so both buttons stay without
  // a follow-up.
  EXPECT_EQ(odd->Buttons[1].NewPopup, nullptr);
  EXPECT_EQ(odd->Buttons[2].NewPopup, nullptr);
  // Title, Colour, IncludeInputField, keyboard, the number, three events, Gone (twice), NewPopup 3.
  const std::vector<std::string> problems = lines.Problems();
  // The list above adds up to eleven, and the bound of ten allows for one line fewer.
  EXPECT_GE(problems.size() - fileProblems, 10u);
  for (std::size_t i = fileProblems; i < problems.size(); ++i)
    EXPECT_NE(problems[i].find("Odd.json"), std::string::npos) << "names its file: " << problems[i];
}

TEST_F(PopupReaderTest, DeeplyNestedFollowUpsAreCutOff) {
  std::string text = R"({"Title": "end"})";
  // Each round wraps the text so far in a popup with one button, giving forty popups with buttons
  // around the innermost "end".
  for (int i = 0; i < 40; ++i) text = R"({"Buttons": [{"GoToNewPopup": true, "NewPopup": )" + text + "}]}";
  Write("Deep.json", text);
  const PopupPtr popup = library.Load("Deep");
  ASSERT_TRUE(popup);
  int depth = 0;
  // Counts the popups that have a button along the chain. Read in full it would come to 40, so a
  // smaller number shows the cut, whether the last follow-up is null or has no buttons.
  for (PopupPtr p = popup; p && !p->Buttons.empty(); p = p->Buttons[0].NewPopup) ++depth;
  EXPECT_LT(depth, 40);
  // The cut must be reported, while the outer popups still load.
  EXPECT_FALSE(lines.Problems().empty());
}

TEST_F(PopupReaderTest, LayoutSettingsKeepTheirDefaultsForBadMembers) {
  // Four good members and two bad ones: YPadding is text where a number belongs, and ButtonPadding
  // has one number where a pair is needed.
  const auto j = nlohmann::json::parse(R"({"XPadding": 12, "TitleFontSize": [20, 30], "DefaultFontColor": "#FF000080",
    "YPadding": "wide", "ButtonPadding": [1], "PopupMaxSize": [600, 900]})");
  const auto s = PopupAssets::DisplaySettingsFromJson(j, "test");
  EXPECT_FLOAT_EQ(s.XPadding, 12);
  EXPECT_FLOAT_EQ(s.TitleFontSize.y, 30);
  // The last two digits of the colour are its alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(s.DefaultFontColor.a, 128.0f / 255, 1e-6);
  EXPECT_EQ(s.PopupMaxSize.y, 900);
  // Compared with a freshly made settings object, so the test holds when the defaults are changed.
  const ZUB::Popups::PopupDisplaySettings defaults;
  EXPECT_FLOAT_EQ(s.YPadding, defaults.YPadding);
  EXPECT_FLOAT_EQ(s.ButtonPadding.x, defaults.ButtonPadding.x);
  // One line for each bad member and none for the good ones.
  EXPECT_EQ(lines.Problems().size(), 2u);
}

}  // namespace
}  // namespace PopupTests
