/*
 * Runs ZUBFunctionCaller through a table of operations, where each row carries a check that looks
 * for the trace its operation leaves: an analytics event, a log line, a saved value or a count on
 * the test profile. Two tests walk that table: one runs each row and asks its check, the other
 * compares names with numbers and runs nothing. CallOf builds the call record for a class and
 * number, including numbers that no operation has. The other tests take bad numbers, a class
 * outside the four, an unregistered profile and a real popup press. The checks read state that
 * outlives a single call, so the running test resets events, logs and switches before each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zub-sdk/DevMenuTestKit.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Popups/PopupManager.h"
#include "zub-sdk/TestProfile.h"

namespace DevToolTests {
namespace {

using Type = ZUBFunctionEnums;

class FunctionCallerTest : public DevToolsTest {
 protected:
  void SetUp() override {
    DevToolsTest::SetUp();
    SetDevMode(true);  // the SDK's own log lines show which branch an operation took
  }

 public:
  // Left to each test rather than done in SetUp, so that one test can show what the caller does
  // when no profile is registered.
  void RegisterProfile() { ZUB::Helpers::ZUBUniquesBridge::Init(&profile); }

  // Init is handed the address of this member, so it has to live as long as the calls that may
  // reach it. It counts the calls it receives by name.
  TestDoubles::TestProfile profile;
};

using Check = std::function<bool(FunctionCallerTest&)>;

// One operation of the table: its class, name and number, the button index it gets and how
// to see that it ran.
struct Operation {
  Type type;
  const char* name;
  int number;
  // Zero-based. The group operations are expected to store the index plus one: index 6 ends as
  // group 7.
  int buttonIndex;
  // Asked after the call has returned. It gets the fixture because the sent events, the logs and
  // the profile are all read through it.
  Check ran;
};

// The event name is captured by value: the check is kept in a static table and runs long after
// this parameter is gone.
Check SendsEvent(std::string event) {
  return [event](FunctionCallerTest& test) { return test.Sent(event); };
}

// The quotes are part of the searched text, so the whole title has to match: a warning about
// "Change Group Sub 3" does not satisfy a check for "Change Group Sub".
Check Shows(std::string title) {
  // The fixture has no popup manager, so a shown popup is the warning that names it.
  return [title](FunctionCallerTest& test) { return test.Logged("\"" + title + "\" not shown"); };
}

// A legal popup: without a popup manager here, the legal service names the one it could not show.
Check ShowsLegal(std::string popup, std::string event, std::optional<bool> challengeFailed = std::nullopt) {
  // When challengeFailed is given, the "Didn't Match" line has to be present or absent to agree
  // with it. With false, a logged mismatch makes the comparison true == false and the check fails;
  // with nullopt the line is not looked at.
  return [popup, event, challengeFailed](FunctionCallerTest& t) {
    const bool shown = t.Sent(event) || t.Logged(popup + " is not shown");
    return shown && (!challengeFailed || t.SdkLogged("Didn't Match") == *challengeFailed);
  };
}

// The pointer to member lets one check serve all the group fields. The result is a reference into
// the shared analytics record, so it reads the value of the moment.
int32_t& Group(int32_t ZUB::Helpers::ZUBAnalytics::PersistentData::*field) {
  return ZUB::Helpers::ZUBAnalytics::Shared().Data.*field;
}

// The field is chosen when the table is built, but the record is read only when the check runs,
// after the operation has changed it.
Check SetsGroup(
    int32_t ZUB::Helpers::ZUBAnalytics::PersistentData::*field, int value) {
  return [field, value](FunctionCallerTest&) { return Group(field) == value; };
}

using Data = ZUB::Helpers::ZUBAnalytics::PersistentData;

// Built once, on first use, and shared by the two tests that walk it. A number is unique only
// within its class: 1 appears under all four, so a row is identified by class and number together.
// The order of the rows matters where a check depends on state that the running test does not
// reset.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {Type::ZUBLegal, "TermsAndPrivacyTermsTapped", 1, 0, SendsEvent("cTermsClicked")},
      {Type::ZUBLegal, "TermsAndPrivacyPrivacyTapped", 2, 0, SendsEvent("cPrivacyClicked")},
      {Type::ZUBLegal, "TermsAndPrivacyContinueTapped", 3, 0, SendsEvent("cTermsAndPrivacyAccepted")},
      {Type::ZUBLegal, "LegalPopupPrivacyTapped", 11, 0, SendsEvent("cLegalPrivacyTapped")},
      {Type::ZUBLegal, "LegalPopupTermsTapped", 12, 0, SendsEvent("cLegalTermsTapped")},
      {Type::ZUBLegal, "LegalPopupDataTapped", 13, 0, ShowsLegal("LegalDataOptions", "cLegalDataShown")},
      {Type::ZUBLegal, "VerifyZipCode", 20, 0, SendsEvent("cLegalDataInvalidZip")},
      {Type::ZUBLegal, "RequestMyDataTapped", 21, 0, ShowsLegal("RequestMyDataWarning", "cLegalDataReqWarnShown")},
      {Type::ZUBLegal, "RequestMyDataWarningContinueTapped", 22, 0,
       ShowsLegal("RequestMyDataRequest", "cLegalDataRequestShown", false)},
      {Type::ZUBLegal, "RequestMyDataVerifyRequestChallenge", 23, 0,
       ShowsLegal("RequestMyDataRequest", "cLegalDataRequestShown", true)},
      {Type::ZUBLegal, "DeleteMyDataTapped", 31, 0, ShowsLegal("DeleteMyDataWarning", "cLegalDeleteWarningShown")},
      {Type::ZUBLegal, "DeleteMyDataContinueTapped", 32, 0, ShowsLegal("DeleteMyDataDelete", "cLegalDeleteShown", false)},
      {Type::ZUBLegal, "DeleteMyDataVerifyDeleteChallenge", 33, 0,
       ShowsLegal("DeleteMyDataDelete", "cLegalDeleteShown", true)},
      {Type::ZUBLegal, "DataOptionsTapped", 40, 0,
       ShowsLegal("DataOptionsConsentStatus", "cLegalGDPRConsentStatusShown")},
      {Type::ZUBLegal, "EnableDoNotSell", 41, 0,
       [](FunctionCallerTest& t) {
         // Both halves are needed: the event shows that the operation ran, the record that the
         // choice was kept. The flag is set to false before each row, so true can't be left over
         // from earlier.
         return t.Sent("cLegalDoNotSellEnabled") && ZUBLegal::Shared().Data.doNotSell;
       }},
      {Type::ZUBLegal, "DisableDoNotSell", 42, 0, SendsEvent("cLegalDoNotSellDisabled")},
      {Type::ZUBRateAndReview, "RequestAppRateFromPersonNoClicked", 1, 0, SendsEvent("cRateDoYouLikeNoTapped")},
      {Type::ZUBRateAndReview, "RequestAppRateFromPersonYesClicked", 2, 0, SendsEvent("cRateDoYouLikeYesTapped")},
      {Type::ZUBUniquesBridge, "HandleDeleteDataRequest", 1, 0,
       [](FunctionCallerTest& t) {
         // The profile's counts are not cleared between rows, so exactly 1 also means that no
         // earlier row led to this call.
         return t.profile.Calls("HandleDeleteDataRequest") == 1;
       }},
      {Type::ZUBUtilities, "DevModePopupButtonClicked", 1, 1,
       [](FunctionCallerTest&) { return !ZUBSave::LoadBool("isDevModeEnabled", true); }},
      {Type::ZUBUtilities, "ChangeGroupPopupButtonClicked", 2, 6, SetsGroup(&Data::zubGroup, 7)},
      {Type::ZUBUtilities, "ChangeGroupSubPopupButtonClicked", 3, 1, SetsGroup(&Data::zubGroupSub, 2)},
      {Type::ZUBUtilities, "ChangeGroupSubSubPopupButtonClicked", 4, 2, SetsGroup(&Data::zubGroupSubSub, 3)},
      {Type::ZUBUtilities, "ChangeTestTagButtonClicked", 5, 0,
       [](FunctionCallerTest& t) { return t.Logged("zubTestTag unchanged"); }},  // no field here: nothing typed
      {Type::ZUBUtilities, "PublicDevModePopupButtonClicked", 6, 5, Shows("Consent and Privacy Info")},
      {Type::ZUBUtilities, "SendSupportMessage", 7, 0, SendsEvent("cSupportMessage")},
      {Type::ZUBUtilities, "ChangeAdModePopupButtonClicked", 8, 1,
       [](FunctionCallerTest&) { return ZUBSave::LoadInt("zubAdsMode", -1) == 2; }},
      {Type::ZUBUtilities, "ChangeMediatorPopupButtonClicked", 9, 2,
       [](FunctionCallerTest&) { return ZUBSave::LoadString("zubDevMediator") == "ADMOB"; }},
      {Type::ZUBUtilities, "ChangeGroupSub3PopupButtonClicked", 10, 3, SetsGroup(&Data::zubGroupSub3, 4)},
      {Type::ZUBUtilities, "ChangeGroupSub4PopupButtonClicked", 11, 4, SetsGroup(&Data::zubGroupSub4, 5)},
      {Type::ZUBUtilities, "DevModeChangeGroupPopupButtonClicked", 28903, 3, Shows("Change Group Sub 3")},
  };
  return operations;
}

// These words are also the expected part before the dot in Describe, so they must match its
// spelling exactly.
const char* TypeName(Type type) {
  switch (type) {
    case Type::ZUBLegal: return "ZUBLegal";
    case Type::ZUBRateAndReview: return "ZUBRateAndReview";
    case Type::ZUBUniquesBridge: return "ZUBUniquesBridge";
    case Type::ZUBUtilities: return "ZUBUtilities";
  }
  return "?";
}

// scriptType decides which of the number fields counts. The number is cast without a check, which
// lets the tests build calls for numbers that no operation has.
ZUBFunctionCall CallOf(Type type, int number) {
  ZUBFunctionCall call;
  call.scriptType = type;
  // Every field but the selected one holds a number another class uses, so a call that read
  // the wrong field would run the wrong operation.
  call.ZUBLegal = ZUB::Helpers::ZUBLegalZUBFunctions::EnableDoNotSell;
  call.ZUBRateAndReview = ZUB::Helpers::ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonYesClicked;
  call.ZUBUtilities = ZUB::Helpers::ZUBUtilitiesZUBFunctions::DevModePopupButtonClicked;
  // Replaces the preset number of the selected class only. For a utilities call with number 2, the
  // legal field still holds EnableDoNotSell, so reading that field would switch the do-not-sell
  // choice instead of changing the group.
  switch (type) {
    case Type::ZUBLegal: call.ZUBLegal = static_cast<ZUB::Helpers::ZUBLegalZUBFunctions>(number); break;
    case Type::ZUBRateAndReview:
      call.ZUBRateAndReview = static_cast<ZUB::Helpers::ZUBRateAndReviewZUBFunctions>(number);
      break;
    case Type::ZUBUniquesBridge:
      call.ZUBUniquesBridge = static_cast<ZUB::Helpers::ZUBUniquesBridgeZUBFunctions>(number);
      break;
    case Type::ZUBUtilities: call.ZUBUtilities = static_cast<ZUB::Helpers::ZUBUtilitiesZUBFunctions>(number); break;
  }
  return call;
}

TEST_F(FunctionCallerTest, EveryOperationReachesItsNamesake) {
  RegisterProfile();
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(std::string(TypeName(operation.type)) + "." + operation.name);
    // A fresh start for each: dev mode on, a player under the consent rules (whose data options
    // show), no events yet.
    services.log->calls.clear();
    // SdkLogged reads these calls. Without the reset, the "Didn't Match" line of operation 23
    // would still be there at operation 32, whose check wants it absent.
    quietNative->state().calls.clear();
    // Needed for each row, because DevModePopupButtonClicked with index 1 turns developer mode off
    // and later checks look for log lines.
    SetDevMode(true);
    ZUBLegal::Shared().Data.cGDPRAppliesString = "YES";
    ZUBLegal::Shared().Data.doNotSell = false;
    // Cleared last, so that nothing logged during the resets above can count as a trace of the
    // operation.
    logs.clear();
    ZUBFunctionCaller::CallMethod(CallOf(operation.type, operation.number), operation.buttonIndex);
    EXPECT_TRUE(operation.ran(*this)) << AllLogs();
  }
}

// Each pair is checked from name to number, from call to number and from call to full name. No
// operation is run, so no profile is registered.
TEST_F(FunctionCallerTest, NamesAndNumbersAgreeBothWays) {
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(ZUBFunctionCaller::NumberOf(operation.type, operation.name), operation.number);
    const ZUBFunctionCall call = CallOf(operation.type, operation.number);
    EXPECT_EQ(call.GetMethodName(), operation.number);
    EXPECT_EQ(call.Describe(), std::string(TypeName(operation.type)) + "." + operation.name);
  }
  EXPECT_EQ(ZUBFunctionCaller::NumberOf(Type::ZUBUtilities, "EnableDoNotSell"), -1)
      << "a name is looked up in its own class only";
  EXPECT_EQ(ZUBFunctionCaller::NumberOf(Type::ZUBLegal, "ShowLegalDialog"), -1) << "not callable from a popup";
}

TEST_F(FunctionCallerTest, AnUnknownNumberDoesNothing) {
  RegisterProfile();
  // The numbers sit at the edges of the known ones: 12 follows the utilities' 11, 4 falls in the
  // legal gap between 3 and 11, 0 comes before the first and 3 after the last.
  for (const auto& [type, number] : std::vector<std::pair<Type, int>>{
           {Type::ZUBUtilities, 12}, {Type::ZUBLegal, 4}, {Type::ZUBUniquesBridge, 0}, {Type::ZUBRateAndReview, 3}}) {
    SCOPED_TRACE(std::string(TypeName(type)) + " " + std::to_string(number));
    EXPECT_EQ(CallOf(type, number).Describe(), "");
    ZUBFunctionCaller::CallMethod(type, number, 0);
  }
  // Each pair is both described and called, yet the line may appear just once per pair.
  EXPECT_EQ(LogsMentioning("has no operation number"), 4) << AllLogs();
  EXPECT_TRUE(services.log->AnalyticsEvents().empty());
  EXPECT_TRUE(ZUBSave::LoadBool("isDevModeEnabled")) << "dev mode stays as it was";
  EXPECT_EQ(profile.Calls("HandleDeleteDataRequest"), 0);
}

TEST_F(FunctionCallerTest, AClassOutsideTheFourIsAnOutOfRangeArgumentAndDoesNothing) {
  const Type outside = static_cast<Type>(4);
  ZUBFunctionCaller::CallMethod(outside, 1, 0);
  EXPECT_EQ(LogsMentioning("out of range: allTypes"), 1) << AllLogs();
  EXPECT_EQ(ZUBFunctionCaller::NumberOf(outside, "DevModePopupButtonClicked"), -1);

  ZUBFunctionCall call;
  call.scriptType = outside;
  // The complaint names scriptType here and allTypes above, which tells a bad call record from a
  // bad direct argument.
  EXPECT_EQ(call.GetMethodName(), -1);
  EXPECT_EQ(LogsMentioning("out of range: scriptType"), 1);
  EXPECT_EQ(call.Describe(), "");
  // Drops the line that GetMethodName has just been seen to log, so the counts below belong to
  // CallMethod alone.
  logs.clear();
  ZUBFunctionCaller::CallMethod(call, 0);
  EXPECT_EQ(LogsMentioning("out of range"), 1) << "one bad call, one line: " << AllLogs();
  // Together with the total of one, this rules out a second line about allTypes when the record's
  // class is handed on.
  EXPECT_EQ(LogsMentioning("out of range: scriptType"), 1);
  EXPECT_TRUE(services.log->AnalyticsEvents().empty());
}

TEST_F(FunctionCallerTest, AProfileCallWithoutAProfileIsSkipped) {
  ZUBFunctionCaller::CallMethod(Type::ZUBUniquesBridge, 1, 0);
  EXPECT_EQ(LogsMentioning("Invoke(1) with no app profile registered"), 1) << AllLogs();
  // The fixture's profile exists but was not registered, so the call must not reach it.
  EXPECT_EQ(profile.Calls("HandleDeleteDataRequest"), 0);
}

TEST_F(FunctionCallerTest, APressRunsTheEnabledCallsOfItsButtonOnly) {
  // This test has a popup manager, unlike the table test, so the calls travel through ShowPopup
  // and ClickPopupButton instead of going straight to the caller.
  auto& manager = scene->CreateGameObject("PopupManager").AddComponent<ZUB::Popups::PopupManager>();
  ZUB::Popups::PopupManager::InitializeSingleton();
  auto popup = std::make_shared<ZUB::Popups::Popup>();
  popup->name = "TwoCalls";
  ZUB::Popups::PopupButtonData button;
  ZUBFunctionCall disabled = CallOf(Type::ZUBUtilities, static_cast<int>(ZUB::Helpers::ZUBUtilitiesZUBFunctions::ChangeMediatorPopupButtonClicked));
  disabled.isEnabled = false;
  // The disabled call stands first, so the press has to pass over it and go on, not stop there.
  button.Events = {disabled, CallOf(Type::ZUBUtilities, static_cast<int>(ZUB::Helpers::ZUBUtilitiesZUBFunctions::ChangeAdModePopupButtonClicked))};
  popup->Buttons = {button};
  manager.ShowPopup(popup);
  manager.ClickPopupButton(0);
  // The default of -1 tells "nothing saved" from the 0 that button index 0 saves; the table's row
  // with index 1 expects 2.
  EXPECT_EQ(ZUBSave::LoadInt("zubAdsMode", -1), 0) << "the enabled call ran with the button's index";
  EXPECT_FALSE(ZUBSave::KeyExists("zubDevMediator")) << "the disabled call did not";
}

}  // namespace
}  // namespace DevToolTests
