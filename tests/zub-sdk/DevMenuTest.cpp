/*
 * Exercises the developer menus from both ends: the builders that turn current state into popups,
 * and the handlers that run when a button is pressed. Most tests call a handler directly with a
 * button index and read the result back from the shared analytics and legal records, the ZUBSave
 * store or the captured logs and service calls. The on-screen tests at the end put a real popup
 * manager and input field into the scene and click through them. A handler receives just the index
 * of the button, so the order of a menu's buttons and the handler's table have to agree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/input/TextInputField.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Device/AdvertisingId.h"
#include "services/Journal/ServiceJournal.h"
#include "services/Local/ZUBNativeMiscAndroid.h"
#include "zub-sdk/DevMenuTestKit.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupInputField.h"
#include "zub-sdk/Popups/PopupManager.h"
#include "zub-sdk/TestProfile.h"

namespace DevToolTests {
namespace {

using ZUB::Helpers::ZUBUtilities;
using Fn = ZUBUtilitiesZUBFunctions;
namespace DevPopups = ZUB::Helpers::DevPopups;

// Presses made here bypass the popup, so no popup manager has to exist. A handler that wants to
// open another popup then leaves a warning in the log, which the tests can count. The helpers are
// static because they touch nothing but shared state.
class DevMenuTest : public DevToolsTest {
 protected:
  // A press of button `index` of a menu whose buttons call `function`, as the popup makes it.
  static void Press(Fn function, int index) {
    // A button's event names a group of functions and one function in it; the index of the pressed
    // button is passed as the argument.
    ZUBFunctionCaller::CallMethod(ZUBFunctionEnums::ZUBUtilities, static_cast<int>(function), index);
  }
  // A reference into the live record. Writing through it changes what the menus and handlers see
  // at once, but does not save anything to the store.
  static ZUBAnalytics::PersistentData& Data() { return ZUBAnalytics::Shared().Data; }
  // The arguments come in the order in which the menus print the groups, as in "3/1/4/1/5".
  static void SetGroups(int32_t group, int32_t sub, int32_t subSub, int32_t sub3, int32_t sub4) {
    Data().zubGroup = group;
    Data().zubGroupSub = sub;
    Data().zubGroupSubSub = subSub;
    Data().zubGroupSub3 = sub3;
    Data().zubGroupSub4 = sub4;
  }
};

TEST_F(DevMenuTest, EnableDevModeAddsTheDevTwinOfEveryEventAndDisableStopsIt) {
  // Index 0 is "Enable Dev Mode" in the full menu and index 1, pressed further down, is "Disable
  // Dev Mode".
  Press(Fn::DevModePopupButtonClicked, 0);
  EXPECT_TRUE(ZUBSave::LoadBool("isDevModeEnabled"));
  EXPECT_TRUE(ZUBSave::LoadBool("ZUBDebug.SHOW_DEBUG_LOGS")) << "the mirror follows the switch";
  ZUBAnalytics::Shared().SendEvent("cProbe");
  ZUB_LOGC("probe line");
  EXPECT_EQ(Events(), (std::vector<std::string>{"cProbe", "cProbe_dev"}));
  // Has to stop the test on failure, since calling back() on an empty list is undefined.
  ASSERT_FALSE(SdkLog().empty());
  EXPECT_NE(SdkLog().back().find("probe line"), std::string::npos) << "the SDK's log lines show";

  // Without this the events sent while the mode was on would still be in the list checked below.
  services.log->calls.clear();
  Press(Fn::DevModePopupButtonClicked, 1);
  // The default is true here, so a key that was removed instead of set to false would fail the
  // check. The same holds for the mirror key on the next line.
  EXPECT_FALSE(ZUBSave::LoadBool("isDevModeEnabled", true));
  EXPECT_FALSE(ZUBSave::LoadBool("ZUBDebug.SHOW_DEBUG_LOGS", true));
  // The SDK's lines are not cleared in this test, so silence is measured as an unchanged count.
  const size_t linesBefore = SdkLog().size();
  ZUBAnalytics::Shared().SendEvent("cProbe");
  ZUB_LOGC("probe line");
  EXPECT_EQ(Events(), std::vector<std::string>{"cProbe"});
  EXPECT_EQ(SdkLog().size(), linesBefore) << "no SDK log line once it is off";
}

// The five group pickers: buttons "1" to "10" at indices 0 to 9, then "Cancel".
struct GroupPicker {
  const char* name;
  Fn function;
  // A pointer to member, so that one loop can write and read whichever group the row stands for.
  int32_t ZUBAnalytics::PersistentData::*field;
};

// The number set is the index plus one: index 6 gives 7 and index 9 gives 10. Index 10 is
// "Cancel", 11 lies past the buttons and -1 before them, and all three must leave the 10 in place.
TEST_F(DevMenuTest, AGroupButtonSetsItsNumberAndCancelOrAnythingElseChangesNothing) {
  using D = ZUBAnalytics::PersistentData;
  const GroupPicker pickers[] = {
      {"zubGroup", Fn::ChangeGroupPopupButtonClicked, &D::zubGroup},
      {"zubGroupSub", Fn::ChangeGroupSubPopupButtonClicked, &D::zubGroupSub},
      {"zubGroupSubSub", Fn::ChangeGroupSubSubPopupButtonClicked, &D::zubGroupSubSub},
      {"zubGroupSub3", Fn::ChangeGroupSub3PopupButtonClicked, &D::zubGroupSub3},
      {"zubGroupSub4", Fn::ChangeGroupSub4PopupButtonClicked, &D::zubGroupSub4},
  };
  for (const GroupPicker& picker : pickers) {
    SCOPED_TRACE(picker.name);
    // Starts each picker from a fresh record. The sum at the end of the loop relies on it, because
    // a group left over from the previous picker would make it non-zero.
    Data() = {};
    Data().*picker.field = 2;
    Press(picker.function, 6);
    EXPECT_EQ(Data().*picker.field, 7) << "button \"7\"";
    Press(picker.function, 9);
    EXPECT_EQ(Data().*picker.field, 10) << "button \"10\"";
    for (int outside : {10, 11, -1}) Press(picker.function, outside);
    EXPECT_EQ(Data().*picker.field, 10) << "\"Cancel\" and indices outside the table do nothing";
    int others = 0;
    // Member pointers are compared to leave out the picker's own group; what remains has to add up
    // to 0.
    for (const GroupPicker& other : pickers) others += other.field != picker.field ? Data().*other.field : 0;
    EXPECT_EQ(others, 0) << "only its own group changes";
  }
}

TEST_F(DevMenuTest, AdModeAndMediatorButtonsStoreTheirValues) {
  // The stored number is not the button's index: "ForceOn" is button 1 and stores 2, "ForceOff" is
  // button 2 and stores 1. No value means that the press, here "Cancel", must leave the setting
  // alone.
  const std::pair<int, std::optional<int>> adModes[] = {{0, 0}, {1, 2}, {2, 1}, {3, std::nullopt}};
  for (const auto& [index, stored] : adModes) {
    SCOPED_TRACE("ad mode button " + std::to_string(index));
    // 7 is none of the values a button stores, so it shows whether a press wrote anything.
    ZUBSave::SaveInt("zubAdsMode", 7);
    Press(Fn::ChangeAdModePopupButtonClicked, index);
    EXPECT_EQ(ZUBSave::LoadInt("zubAdsMode"), stored.value_or(7));
  }
  // Buttons store fixed identifiers that can differ from their labels: the one labelled "AdMob
  // [DEPREC]" stores "ADMOB". For "Cancel" the seeded "before" has to survive.
  const std::pair<int, const char*> mediators[] = {{0, "AppDefault"}, {1, "APPLOVIN"}, {2, "ADMOB"}, {3, "before"}};
  for (const auto& [index, stored] : mediators) {
    SCOPED_TRACE("mediator button " + std::to_string(index));
    ZUBSave::SaveString("zubDevMediator", "before");
    Press(Fn::ChangeMediatorPopupButtonClicked, index);
    EXPECT_EQ(ZUBSave::LoadString("zubDevMediator"), stored);
  }
}

// Each menu's buttons, in order, and the function they all call (none: the button only closes).
struct MenuCase {
  const char* name;
  // Kept as a function so that the popup is built inside the loop, under the trace that names its
  // menu.
  std::function<ZUB::Popups::PopupPtr()> build;
  const char* title;
  std::vector<std::string> buttons;
  std::optional<Fn> function;
  bool twoPerRow;
  bool copyable;
};

// The labels are compared position by position because the index is what tells a handler which
// button was pressed. A button inserted in the middle shifts the ones after it, and the handler's
// table has to move along.
TEST_F(DevMenuTest, EveryMenuHasItsTitleButtonsAndFunction) {
  const std::vector<MenuCase> menus = {
      {"full", DevPopups::DevModePopup, "Dev Mode",
       {"Enable Dev Mode", "Disable Dev Mode", "Change Group(s)", "Crash", "Log Helper Properties", "Change Ad Mode",
        "Consent/Privacy Info", "Consent Debug Geo", "AL Mediation Debugger", "Change Test Tag", "Show Keywords",
        "Change Mediator", "Cancel"},
       Fn::DevModePopupButtonClicked, false, true},
      {"public", DevPopups::PublicDevModePopup, "Dev Mode",
       {"Change Group", "Change Group Sub", "Change Group Sub Sub", "Change Group Sub 3", "Change Group Sub 4",
        "Consent/Privacy Info", "AL Mediation Debugger", "Cancel"},
       Fn::PublicDevModePopupButtonClicked, true, true},
      {"groups", DevPopups::ChangeGroupPopup, "Dev Mode",
       {"Change Group", "Change GroupSub", "Change GroupSubSub", "Change GroupSub3", "Change GroupSub4", "Cancel"},
       Fn::DevModeChangeGroupPopupButtonClicked, true, true},
      {"ad mode", DevPopups::ChangeAdModePopup, "Change Ad Mode", {"AppDefault", "ForceOn", "ForceOff", "Cancel"},
       Fn::ChangeAdModePopupButtonClicked, false, false},
      {"mediator", DevPopups::ChangeMediatorPopup, "Change Mediator",
       {"AppDefault", "APPLOVIN", "AdMob [DEPREC]", "Cancel"}, Fn::ChangeMediatorPopupButtonClicked, false, false},
      {"consent", DevPopups::ConsentAndPrivacyInfoPopup, "Consent and Privacy Info", {"Cancel"}, std::nullopt, false,
       false},
      {"keywords", DevPopups::KeywordsPopup, "Dev Mode", {"Close"}, std::nullopt, false, true},
  };
  for (const MenuCase& menu : menus) {
    SCOPED_TRACE(menu.name);
    const auto popup = menu.build();
    EXPECT_EQ(popup->Title, menu.title);
    EXPECT_EQ(popup->Include2ButtonsPerRow, menu.twoPerRow);
    EXPECT_EQ(popup->DescriptionCopyable, menu.copyable);
    EXPECT_FALSE(popup->IncludeInputField);
    // Stops the test on a mismatch, since the loop below indexes the popup's buttons by the
    // expected count.
    ASSERT_EQ(popup->Buttons.size(), menu.buttons.size());
    for (size_t i = 0; i < menu.buttons.size(); ++i) {
      const auto& button = popup->Buttons[i];
      EXPECT_EQ(button.ButtonText, menu.buttons[i]);
      EXPECT_FALSE(button.PersistsPopup);
      // A menu without a function has buttons with no events, and the checks below would read past
      // the end of an empty list.
      if (!menu.function) {
        EXPECT_TRUE(button.Events.empty());
        continue;
      }
      ASSERT_EQ(button.Events.size(), 1u) << button.ButtonText;
      EXPECT_EQ(button.Events[0].scriptType, ZUBFunctionEnums::ZUBUtilities);
      EXPECT_EQ(button.Events[0].ZUBUtilities, *menu.function) << button.ButtonText;
    }
  }
}

// The texts are compared whole, so the markup, the order of the lines and the wording for unset
// values are all pinned. The advertising id reads "NotCollectedYet" because nothing in this test
// has asked for one.
TEST_F(DevMenuTest, TheMenusDescribeTheDevice) {
  SetGroups(3, 1, 4, 1, 5);
  Data().zubTestTag = ",gs01,";
  Data().zubId = "zub-1";
  // 2 is the number behind "ForceOn", the same mapping the ad mode buttons use when they store it.
  ZUBSave::SaveInt("zubAdsMode", 2);
  // Set on the ad helper without writing the stored choice; this is the value the menus print as
  // the mediator.
  ZUB::Helpers::ZUBAdHelper::Shared().mediator = "APPLOVIN";
  // Taken from the running machine, as the text differs from one system to the next.
  const std::string os = Engine::AppInfo::operatingSystem();
  EXPECT_EQ(DevPopups::DevModePopup()->Description,
            "<size=80%><b>Version:</b> 1.0.0 // <b>Build:</b> 10\n<b>OS:</b> " + os +
                " // <b>ZUB-SDKv:</b> 3.0.5\n<b>Groups:</b> 3/1/4/1/5\n<b>zubTestTag:</b>,gs01,\n<b>DevMode:</b> "
                "False // <b>Ads:</b> ForceOn\n<b>AFID:</b> test-af-id\n<b>ZUBID:</b> zub-1\n<b>AdID:</b> "
                "NotCollectedYet");
  EXPECT_EQ(DevPopups::PublicDevModePopup()->Description,
            "<b>Version:</b> 1.0.0\n<b>Build:</b> 10\n<b>OS Version:</b> " + os +
                "\n<b>ZUB-SDK v:</b> 3.0.5\n<b>Groups:</b> 3/1/4/1/5\n<b>DevMode:</b> False\n<b>Mediator:</b> "
                "APPLOVIN\n<b>AFID:</b> test-af-id\n<b>ZUBID:</b> zub-1\n<b>AdID:</b> NotCollectedYet");
  EXPECT_EQ(DevPopups::ChangeGroupPopup()->Description,
            "<b>Group:</b> 3\n<b>GroupSub:</b> 1\n<b>GroupSubSub:</b> 4\n<b>GroupSub3:</b> 1\n<b>GroupSub4:</b> 5");
  EXPECT_EQ(DevPopups::ChangeAdModePopup()->Description, "Current Ad Mode: ForceOn");
  EXPECT_EQ(DevPopups::ChangeMediatorPopup()->Description, "Current Mediator: APPLOVIN");
  // Rebuilt the way the menu does it, with ", " after the last keyword too.
  std::string keywords = "<size=50%>";
  for (const std::string& keyword : ZUBUtilities::GetKeywords()) keywords += keyword + ", ";
  EXPECT_EQ(DevPopups::KeywordsPopup()->Description, keywords);
  // Guards the comparison above: with an empty keyword list both sides would be just the size tag
  // and would match without proving anything.
  EXPECT_NE(keywords.find("endKW:YES, "), std::string::npos);
}

// Five different numbers, so a picker that printed another group's value would be caught. The last
// row shows the fallback: an unknown name gets the picker of the main group.
TEST_F(DevMenuTest, EachGroupPickerNamesItsGroupAndCallsItsHandler) {
  SetGroups(1, 2, 3, 4, 5);
  struct Picker {
    const char* name;
    const char* title;
    const char* description;
    Fn function;
  };
  const Picker pickers[] = {
      {"zubGroup", "Change Group", "<b>Current Group:</b> 1", Fn::ChangeGroupPopupButtonClicked},
      {"zubGroupSub", "Change Group Sub", "<b>Current Group Sub:</b> 2", Fn::ChangeGroupSubPopupButtonClicked},
      {"zubGroupSubSub", "Change Group Sub Sub", "<b>Current Group Sub Sub:</b> 3",
       Fn::ChangeGroupSubSubPopupButtonClicked},
      {"zubGroupSub3", "Change Group Sub 3", "<b>Current Group Sub 3:</b> 4", Fn::ChangeGroupSub3PopupButtonClicked},
      {"zubGroupSub4", "Change Group Sub 4", "<b>Current Group Sub 4:</b> 5", Fn::ChangeGroupSub4PopupButtonClicked},
      {"somethingElse", "Change Group", "<b>Current Group:</b> 1", Fn::ChangeGroupPopupButtonClicked},
  };
  for (const Picker& picker : pickers) {
    SCOPED_TRACE(picker.name);
    const auto popup = DevPopups::ChangeGroupSubPopup(picker.name);
    EXPECT_EQ(popup->Title, picker.title);
    EXPECT_EQ(popup->Description, picker.description);
    EXPECT_FALSE(popup->Include2ButtonsPerRow);
    ASSERT_EQ(popup->Buttons.size(), 11u);
    EXPECT_EQ(popup->Buttons[0].ButtonText, "1");
    EXPECT_EQ(popup->Buttons[9].ButtonText, "10");
    EXPECT_EQ(popup->Buttons[10].ButtonText, "Cancel");
    // "Cancel" carries the handler as well and relies on it to ignore index 10. Using at() turns a
    // button without events into an exception instead of undefined behaviour.
    for (const auto& button : popup->Buttons) EXPECT_EQ(button.Events.at(0).ZUBUtilities, picker.function);
  }
}

TEST_F(DevMenuTest, TheTestTagMenuHasAFieldAndAnEmptyFieldKeepsTheTag) {
  // Built before the tag is set, so it serves for the title, the field and the buttons. The
  // description is checked further down on a popup built afterwards.
  const auto popup = DevPopups::ChangeTestTagPopup();
  Data().zubTestTag = ",gs01,";
  EXPECT_EQ(popup->Title, "Change Test Tag");
  EXPECT_TRUE(popup->IncludeInputField);
  EXPECT_EQ(popup->InputKeyboardType, ZUB::Popups::KeyboardType::Standard);
  ASSERT_EQ(popup->Buttons.size(), 2u);
  EXPECT_EQ(popup->Buttons[0].Events.at(0).ZUBUtilities, Fn::ChangeTestTagButtonClicked);
  EXPECT_TRUE(popup->Buttons[1].Events.empty()) << "Cancel only closes";
  EXPECT_EQ(DevPopups::ChangeTestTagPopup()->Description, "<b>Current zubTestTag:</b> \n,gs01,\n");

  Press(Fn::ChangeTestTagButtonClicked, 0);  // nothing typed: no popup manager, no field
  EXPECT_EQ(Data().zubTestTag, ",gs01,") << "an empty tag would reset every variant";
  // The record was changed in memory above but must not have been saved: an unchanged tag causes
  // no write.
  EXPECT_FALSE(ZUBSave::KeyExists(ZUBAnalytics::SAVE_KEY));
  EXPECT_EQ(LogsMentioning("zubTestTag unchanged"), 1);
}

TEST_F(DevMenuTest, TheConsentOverviewReadsTheConsentPlatformsKeysAndTheLegalRecord) {
  Services::ZUBNativeMiscAndroid::Register();  // the desktop class over the default shared preferences
  // Three of the platform's five keys are set. The two for legitimate interests stay absent and
  // have to show as "zub_null", which keeps a missing key apart from an empty one.
  Engine::Preferences::SetInt("IABTCF_gdprApplies", 1);
  Engine::Preferences::SetString("IABTCF_PurposeConsents", "1011");
  Engine::Preferences::SetString("IABTCF_PublisherConsent", "01");
  // The flags left alone here have to print as "False", so the overview lists unset answers
  // instead of leaving them out.
  auto& legal = ZUBLegal::Shared().Data;
  legal.cDeviceGeoForConsent = "DE";
  legal.cGDPRAppliesString = "YES";
  legal.cGDPRResponseRecorded = true;
  legal.cTermsAndPrivacyAccepted = true;
  legal.doNotSell = true;
  EXPECT_EQ(DevPopups::ConsentAndPrivacyInfoPopup()->Description,
            "cDeviceGeoForConsent: DE\ncGDPRAppliesString: YES\ncGDPRResponseRecorded: True\n"
            "IABTCF_gdprApplies ID: 1\nIABTCF_PurposeConsents: 1011\nIABTCF_PurposeLegitimateInterests: zub_null\n"
            "IABTCF_PublisherConsent: 01\nIABTCF_PublisherLegitimateInterests: zub_null\n"
            "cTermsAndPrivacyNoticeShown: False\ncTermsAndPrivacyAccepted: True\ncLimitAdTrackingEnabled: False\n"
            "doNotSell: True");
}

TEST_F(DevMenuTest, TheSupportMessageGoesToBothServicesWithTheProfilesParameters) {
  // Registered by address, so it has to stay alive while the press below runs.
  TestDoubles::TestProfile profile;
  profile.adalytics2Params.Set("appParam", std::string("x"));
  ZUB::Helpers::ZUBUniquesBridge::Init(&profile);
  // The on-screen test sends with button 0 and this one with 3, so the handler does not depend on
  // the index.
  Press(Fn::SendSupportMessage, 3);
  const auto analytics = TestDoubles::Named(services.log->AnalyticsEvents(), "cSupportMessage");
  const auto attribution = TestDoubles::Named(services.log->AttributionEvents(), "cSupportMessage");
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_NE(analytics[0].Param("cDaysSinceInstall"), nullptr) << "the standard parameters come first";
  EXPECT_NE(analytics[0].Param("appParam"), nullptr);
  // There is no input field in this test, yet the message parameter has to be present in both
  // services; its text is checked in the on-screen test.
  ASSERT_NE(analytics[0].Param("cMessage"), nullptr);
  ASSERT_NE(attribution[0].Text("cMessage"), nullptr);
  EXPECT_EQ(*attribution[0].Text("appParam"), "x");
  EXPECT_EQ(Events(), std::vector<std::string>{"cSupportMessage"}) << "no \"_dev\" copy: a direct send";
}

// A profile whose record prints as 45 lines of indented JSON.
class LongRecordProfile final : public TestDoubles::TestProfile {
 public:
  nlohmann::ordered_json GetPersistentDataStruct() const override {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // 43 members and two braces make 45 lines, which split into pieces of 20, 20 and 5.
    for (int i = 0; i < 43; ++i) record["counter" + std::to_string(i)] = i;
    return record;  // "{", 43 members, "}"
  }
};

TEST_F(DevMenuTest, LogHelperPropertiesDumpsEveryServiceThenTheProfileInPiecesOfTwentyLines) {
  // The dump goes through the SDK's log, whose lines show in developer mode.
  SetDevMode(true);
  LongRecordProfile profile;
  ZUB::Helpers::ZUBUniquesBridge::Init(&profile);
  ZUBLegal::Shared().AdID = "ad-1";
  Press(Fn::DevModePopupButtonClicked, 4);

  std::vector<std::string> dumps;
  for (const std::string& line : SdkLog()) {
    const auto at = line.find("Property Dump ");
    // Cuts off whatever the log puts in front, so that the searches below can match from the start
    // of a dump.
    if (at != std::string::npos) dumps.push_back(line.substr(at));
  }
  // Gives the position of the first dump that begins with the text, or -1. Searching backwards
  // from position 0 can match at the start alone, which makes it a plain prefix test.
  auto index = [&](const std::string& start) {
    for (size_t i = 0; i < dumps.size(); ++i)
      if (dumps[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  const int analytics = index("Property Dump ZUBAnalytics cDaysSinceInstall: ");
  const int analyticsData = index("Property Dump ZUBAnalytics Data: {\n  \"zubId\"");
  const int legal = index("Property Dump ZUBLegal AdID: ad-1");
  const int legalData = index("Property Dump ZUBLegal Data: {\n");
  const int adalytics = index("Property Dump ZUBAdalytics Data: {\n");
  const int rate = index("Property Dump ZUBRateAndReview Data: {\n  \"RatePrepLastShownInVersionCode\": \"0\"");
  const int profileSwitch = index("Property Dump ZUBUniques SUPPORTS_BANNER: True");
  std::vector<int> pieces;
  for (size_t i = 0; i < dumps.size(); ++i)
    if (dumps[i].rfind("Property Dump ZUBUniques Data: ", 0) == 0) pieces.push_back(static_cast<int>(i));
  // The pieces are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(pieces.size(), 3u);
  // Twenty lines are joined by 19 line breaks, and the five left at the end by 4.
  EXPECT_EQ(std::count(dumps[pieces[0]].begin(), dumps[pieces[0]].end(), '\n'), 19) << "20 lines a piece";
  EXPECT_EQ(std::count(dumps[pieces[2]].begin(), dumps[pieces[2]].end(), '\n'), 4) << "the last 5 lines";
  const std::vector<int> order = {analytics, analyticsData, legal, legalData, adalytics, rate, profileSwitch,
                                  pieces[0]};
  // Comes before the order check because a missing dump is -1, and a -1 at the front would still
  // count as sorted.
  for (size_t i = 0; i < order.size(); ++i) ASSERT_GE(order[i], 0) << "dump " << i << " missing";
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "in the order of the classes";
  EXPECT_EQ(profile.Calls("LogAppHelpers"), 1);
}

// An advertising-id client that answers at once with what the test set.
class AnsweringAdvertisingId final : public Services::AdvertisingIdClient {
 public:
  std::string id;
  std::optional<std::string> error;
  int requests = 0;
  void RequestAdvertisingId(std::function<void(std::string, bool, std::optional<std::string>)> done) override {
    ++requests;
    // Answers before the request returns, so a test can read the result right after opening a
    // menu, without stepping frames. The flag passed along is true whatever the id and error are.
    done(id, true, error);
  }
  bool IsLimitAdTrackingEnabled(std::string&) override { return true; }
};

TEST_F(DevMenuTest, OpeningAMenuRefreshesTheAdvertisingIdWhateverTheAnswer) {
  auto client = std::make_unique<AnsweringAdvertisingId>();
  // Taken before ownership moves to the installed service, so that the test can change the answers
  // and read the request count afterwards.
  AnsweringAdvertisingId* answers = client.get();
  Services::InstallAdvertisingId(std::move(client));
  answers->id = "38400000-8cf0-11bd-b23e-10b96e40000d";
  ZUBUtilities::ShowDevModePopup();
  EXPECT_EQ(ZUBLegal::Shared().AdID, "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(Events(), std::vector<std::string>{"cDevModeDialogShown"});

  // The second menu gets an error and no id. The id from the first answer must not linger, so the
  // empty text replaces it.
  answers->id = "";
  answers->error = "no play services";
  ZUBUtilities::ShowPublicDevModePopup();
  EXPECT_EQ(ZUBLegal::Shared().AdID, "") << "an empty id after an error is kept too";
  EXPECT_EQ(Events(), (std::vector<std::string>{"cDevModeDialogShown", "cPublicDevModeDialogShown"}));
  // One request for each menu opened: the second does not reuse the first answer.
  EXPECT_EQ(answers->requests, 2);
}

TEST_F(DevMenuTest, PublicMenuButtonsOpenTheGroupPickersAndTheConsentOverview) {
  const std::pair<int, const char*> opens[] = {{0, "Change Group"},        {1, "Change Group Sub"},
                                               {2, "Change Group Sub Sub"}, {3, "Change Group Sub 3"},
                                               {4, "Change Group Sub 4"},   {5, "Consent and Privacy Info"}};
  for (const auto& [index, title] : opens) {
    SCOPED_TRACE(title);
    // Makes the count of one below belong to this press.
    logs.clear();
    Press(Fn::PublicDevModePopupButtonClicked, index);
    // Without a popup manager the popup that would show is named in a warning.
    EXPECT_EQ(LogsMentioning(std::string("\"") + title + "\" not shown"), 1);
  }
  logs.clear();
  // The public menu has eight buttons: 7 is "Cancel" and 8 is already outside.
  Press(Fn::PublicDevModePopupButtonClicked, 7);
  Press(Fn::PublicDevModePopupButtonClicked, 8);
  EXPECT_EQ(LogsMentioning("not shown"), 0) << "Cancel and indices past the table do nothing";
}

using DevMenuDeathTest = DevMenuTest;

// The suite name ends in "DeathTest", which makes GoogleTest run it ahead of the ordinary suites.
// The crash happens in a child process, so nothing it changes in memory comes back. What the
// parent can check is the journal on disk, and for that both sides have to use the same folder.
TEST_F(DevMenuDeathTest, TheCrashButtonCrashesAfterTheCrashReporterRecordedIt) {
  const std::filesystem::path folder = Services::LocalCrashReporter::FolderIn(dir.path());
  const auto crashed = [](int status) {
    // A sanitizer build reports the fault and exits with an error instead of dying by it.
    return (WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS)) ||
           (WIFEXITED(status) && WEXITSTATUS(status) != 0);
  };
  // The reporter is installed inside the statement, and so in the child alone. The predicate
  // judges how the child ended, and the matcher reads what it wrote to its error output.
  EXPECT_EXIT(
      {
        Services::InstallCrashReporter(std::make_unique<Services::LocalCrashReporter>(
            std::make_shared<Services::ServiceJournal>(folder, Services::LocalCrashReporter::JournalSettings())));
        Press(Fn::DevModePopupButtonClicked, 3);
      },
      // An undefined-behaviour report would be a checked store that exits, not the crash.
      crashed, testing::Not(testing::HasSubstr("runtime error")));
  const auto reading = Services::ServiceJournal::Read(folder);
  int breadcrumb = -1, crash = -1;
  for (size_t i = 0; i < reading.records.size(); ++i) {
    const auto& record = reading.records[i];
    // The loop runs to the end, so the last matching record wins for both positions. The crash
    // text may be in the record's name or in its value, and the value is optional, hence the empty
    // fallback.
    if (record.name == "ZUBUtilities ForceCrash") breadcrumb = static_cast<int>(i);
    if (record.name.find("Developer menu crash") != std::string::npos ||
        record.value.value_or("").find("Developer menu crash") != std::string::npos)
      crash = static_cast<int>(i);
  }
  // Without a recorded crash the order check below would mean nothing, so the test stops here.
  ASSERT_GE(crash, 0) << "the crash reporter keeps the crash";
  EXPECT_GE(breadcrumb, 0);
  EXPECT_LT(breadcrumb, crash) << "the breadcrumb comes first";
}

// The menus on the real popup manager, pressed through its button path, with the popup's
// input field as the player types into it.
class DevMenuOnScreenTest : public DevMenuTest {
 protected:
  // The base set-up goes first because it provides the scene. The field's object is created
  // inactive and switched on after its label is assigned, so it is not activated half wired. The
  // singleton is initialised once the manager component exists.
  void SetUp() override {
    DevMenuTest::SetUp();
    auto& fieldObject = scene->CreateGameObject("PopupInputField", nullptr, false);
    field = &fieldObject.AddComponent<Engine::TextInputField>();
    fieldObject.AddComponent<ZUB::Popups::PopupInputField>().textLabel = field;
    fieldObject.SetActive(true);
    auto& managerObject = scene->CreateGameObject("PopupManager");
    manager = &managerObject.AddComponent<ZUB::Popups::PopupManager>();
    ZUB::Popups::PopupManager::InitializeSingleton();
    manager->display = &managerObject.AddComponent<ZUB::Popups::PopupDisplay>();
    manager->display->inputField = field;
  }
  // Gives a readable text when no popup is up, so a comparison fails with a message instead of
  // following a null pointer.
  std::string ShowingTitle() const {
    const auto showing = manager->Showing();
    return showing ? showing->Title : "(none)";
  }
  // Borrowed: the manager and the field belong to objects in the scene and are not released here.
  ZUB::Popups::PopupManager* manager = nullptr;
  Engine::TextInputField* field = nullptr;
};

// A click closes the popup on show and runs its function, which may open the next one. The newly
// opened popup has to survive that close, otherwise the walk through the menus would end after the
// first press.
TEST_F(DevMenuOnScreenTest, FromTheMenuToAGroupPickerAndBack) {
  ZUBUtilities::ShowDevModePopup();
  EXPECT_EQ(ShowingTitle(), "Dev Mode");
  manager->ClickPopupButton(2);  // "Change Group(s)"
  ASSERT_NE(manager->Showing(), nullptr) << "the overview replaces the menu and stays";
  EXPECT_EQ(manager->Showing()->Buttons.size(), 6u);
  manager->ClickPopupButton(3);  // "Change GroupSub3"
  EXPECT_EQ(ShowingTitle(), "Change Group Sub 3");
  manager->ClickPopupButton(6);  // "7"
  EXPECT_EQ(Data().zubGroupSub3, 7);
  EXPECT_EQ(manager->Showing(), nullptr) << "a group button closes the picker";
}

TEST_F(DevMenuOnScreenTest, TheTypedTestTagReplacesTheTagAndIsSaved) {
  Data().zubTestTag = ",gs01,";
  // Index 9 is "Change Test Tag" in the full menu.
  ZUBUtilities::DevModePopupButtonClicked(9);
  EXPECT_EQ(ShowingTitle(), "Change Test Tag");
  field->SetText(",sv02,pd50,");
  // "Cancel" has no event, so nothing reads the typed text, although it is there.
  manager->ClickPopupButton(1);  // "Cancel"
  EXPECT_EQ(Data().zubTestTag, ",gs01,") << "Cancel keeps the tag";

  ZUBUtilities::ShowChangeTestTagPopUp();
  field->SetText(",sv02,pd50,");
  manager->ClickPopupButton(0);
  EXPECT_EQ(Data().zubTestTag, ",sv02,pd50,");
  // With the fallback "{}" a record that was not saved ends as a failed comparison and not as a
  // parse error.
  const auto stored = nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBAnalytics::SAVE_KEY, "{}"));
  EXPECT_EQ(stored.value("zubTestTag", ""), ",sv02,pd50,");
}

// A designer's support popup: a field and a "Send" button calling function 7.
ZUB::Popups::PopupPtr SupportPopup() {
  auto popup = std::make_shared<ZUB::Popups::Popup>();
  popup->name = "Support";
  popup->Title = "Contact us";
  // Gives the popup the field whose text the handler picks up as the message.
  popup->IncludeInputField = true;
  popup->Buttons = DevPopups::UtilityButtons({"Send"}, Fn::SendSupportMessage);
  return popup;
}

// The limit of 100 counts UTF-16 units. 99 letters and the emoji's two units make 101, so the cut
// moves back to 99 rather than keeping half a character, and " more" is lost with it.
TEST_F(DevMenuOnScreenTest, TheSupportMessageIsCutOnWholeCharactersAndLoggedOnlyInDevMode) {
  // 99 letters and an emoji of two UTF-16 units: the emoji does not fit the 100 whole.
  const std::string typed = std::string(99, 'q') + "\xF0\x9F\x98\x80" + " more";
  for (const bool devMode : {false, true}) {
    SCOPED_TRACE(devMode ? "developer mode" : "player");
    SetDevMode(devMode);
    // This and the two clears below keep the first pass out of the second pass's counts, as both
    // passes share the fixture.
    services.log->calls.clear();
    logs.clear();
    quietNative->state().calls.clear();
    manager->ShowPopup(SupportPopup());
    field->SetText(typed);
    manager->ClickPopupButton(0);
    const auto sent = TestDoubles::Named(services.log->AttributionEvents(), "cSupportMessage");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].Text("cMessage"), nullptr);
    EXPECT_EQ(*sent[0].Text("cMessage"), std::string(99, 'q'));
    // Counts lines in both logs together. The player's own words must not appear in either one
    // outside developer mode, and with it on they appear in exactly one line.
    int linesWithText = LogsMentioning("qqqq");
    for (const std::string& line : SdkLog()) linesWithText += line.find("qqqq") != std::string::npos;
    EXPECT_EQ(linesWithText, devMode ? 1 : 0);
  }
}

}  // namespace
}  // namespace DevToolTests
