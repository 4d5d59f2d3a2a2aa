#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/AppInfo.h"
#include "engine/scene/GameObject.h"
#include "zub-sdk/Helpers/ZUBNativeBridge.h"
#include "zub-sdk/NativeMiscStandIn.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace {

using ZUB::Helpers::ZUBNativeBridge;
using ZUB::Helpers::ZUBUniquesBridge;

class NativeBridgeTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SdkStoreFixture::SetUp();
    bridge = &scene->CreateGameObject(ZUBNativeBridge::kHostObjectName).AddComponent<ZUBNativeBridge>();
    // A parameter of the app's own, by which the event test sees that the profile's parameters
    // reach both services.
    profile.adalytics2Params.Set("cAppParam", std::string("app"));
    ZUBUniquesBridge::Init(&profile);
    Engine::AppInfo::SetIdentity("1.0", 1, "org.example.blocks");
    Engine::AppInfo::SetOpenURLHook([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // True means that a handler of that name took the message, not that its parameter was good: a
  // message with missing fields is ignored and still gives true.
  bool Send(const std::string& method, const std::string& parameter) {
    return scene->SendMessage(ZUBNativeBridge::kHostObjectName, method, parameter);
  }

  // As a member it is registered before SetUp makes the bridge, and it stays until the fixture is
  // destroyed.
  TestDoubles::NativeMiscStandIn native;
  TestDoubles::TestProfile profile;
  ZUBNativeBridge* bridge = nullptr;
  std::vector<std::string> opened;
};

TEST_F(NativeBridgeTest, TheHostObjectsInstanceIsShared) {
  EXPECT_EQ(ZUBNativeBridge::Shared(), bridge);
  EXPECT_FALSE(Send("NoSuchMessage", "x"));
}

TEST_F(NativeBridgeTest, ASecondBridgeRemovesItsOwnObject) {
  // The returned reference is not kept, because the new component's object no longer exists once
  // this statement is over.
  scene->CreateGameObject("Another").AddComponent<ZUBNativeBridge>();
  EXPECT_EQ(scene->Find("Another"), nullptr) << "the newcomer's object is gone once the engine call ends";
  EXPECT_EQ(ZUBNativeBridge::Shared(), bridge);
  EXPECT_NE(scene->Find(ZUBNativeBridge::kHostObjectName), nullptr);
}

TEST_F(NativeBridgeTest, KeywordChecksAnswerTheNativeAdWithTheResult) {
  profile.keywords = {"appKW:gold"};
  // The profile holds only gold. Silver alone fails, as unit-2 shows, so the true for unit-1 has
  // to come from the part after OR.
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdCheckKeywords", "unit-1<||>appKW:silver OR appKW:gold AND endKW:YES"));
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdCheckKeywords", "unit-2<||>appKW:silver"));
  const auto answers = native.CallsOf("nativeZUBALCustAdSendKWCheckNotifForALAdId");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].args, (Engine::AndroidArgs{std::string("unit-1"), true}));
  EXPECT_EQ(answers[1].args, (Engine::AndroidArgs{std::string("unit-2"), false}));
}

TEST_F(NativeBridgeTest, AnalyticsGetsTheEventWithoutTheServerParameterAttributionWithIt) {
  const std::string longValue(150, 'v');
  // The fields are event name, server parameter, then one key and its value. The value of 150
  // characters reaches attribution cut to its first 100.
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdSendAnlEvent", "cCustomAdClick<||>server-7<||>cCreative<||>" + longValue));
  const auto analytics = services.log->AnalyticsEvents();
  const auto attribution = services.log->AttributionEvents();
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(analytics[0].name, "cCustomAdClick");
  EXPECT_EQ(analytics[0].Param("cServerParam"), nullptr);
  EXPECT_NE(analytics[0].Param("cDaysSinceInstall"), nullptr);
  EXPECT_NE(analytics[0].Param("cAppParam"), nullptr);
  // Text gives a pointer that is null for an absent parameter, so each is asserted before it is
  // read.
  ASSERT_NE(attribution[0].Text("cServerParam"), nullptr);
  EXPECT_EQ(*attribution[0].Text("cServerParam"), "server-7");
  ASSERT_NE(attribution[0].Text("cCreative"), nullptr);
  EXPECT_EQ(*attribution[0].Text("cCreative"), std::string(100, 'v'));
  ASSERT_NE(attribution[0].Text("cAppParam"), nullptr);
  EXPECT_EQ(*attribution[0].Text("cAppParam"), "app");
}

TEST_F(NativeBridgeTest, AnEventWithoutTheOptionalPairCarriesOnlyTheStandardParameters) {
  // The closing separator makes a second field that is present but empty, which is enough. Without
  // the separator, as in "cNameOnly" below, the event is refused.
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdSendAnlEvent", "cCustomAdShown<||>"));
  const auto attribution = services.log->AttributionEvents();
  ASSERT_EQ(attribution.size(), 1u);
  ASSERT_NE(attribution[0].Text("cServerParam"), nullptr);
  EXPECT_EQ(*attribution[0].Text("cServerParam"), "");
  EXPECT_EQ(services.log->AnalyticsEvents().size(), 1u);
}

TEST_F(NativeBridgeTest, MessagesLackingARequiredFieldAreLoggedAndIgnored) {
  // In turn: no keyword field, no server field, and an empty event name. Each logs one line with
  // "ignored", hence the three, and nothing reaches the native side or the services.
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdCheckKeywords", "unit-only"));
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdSendAnlEvent", "cNameOnly"));
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdSendAnlEvent", "<||>server"));
  EXPECT_TRUE(native.CallsOf("nativeZUBALCustAdSendKWCheckNotifForALAdId").empty());
  EXPECT_TRUE(services.log->AnalyticsEvents().empty());
  EXPECT_TRUE(services.log->AttributionEvents().empty());
  EXPECT_EQ(LogsMentioning("ignored"), 3);
}

TEST_F(NativeBridgeTest, LinksTheStoreAndAppMessagesAreHandedOn) {
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdGoToURL", "https://example.org/offer"));
  // The parameter plays no part here: the store address is built from the package name that SetUp
  // gave AppInfo.
  ASSERT_TRUE(Send("ZUBAppLovinCustomAdGoToStoreListing", "whatever"));
  // The app gets the text whole, separator included; splitting it is left to the profile.
  ASSERT_TRUE(Send("ZUBUniquesNativeToAppMsg", "hello<||>app"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/offer", "market://details?id=org.example.blocks"}));
  EXPECT_EQ(profile.nativeMessages, std::vector<std::string>{"hello<||>app"});
}

TEST_F(NativeBridgeTest, EachHandlerLogsItsNameAndParameterInDeveloperMode) {
  SetDevMode(true);
  Send("ZUBAppLovinCustomAdGoToURL", "https://example.org/x");
  const auto lines = native.CallsOf("nativeLogAndroid");
  // Searches all the logged lines, since developer mode may log others beside this one.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const TestDoubles::NativeCall& call) {
    return std::get<std::string>(call.args.at(0)) ==
           "[ZUBNativeBridge.cpp] - ZUBAppLovinCustomAdGoToURL() parameter: https://example.org/x";
  }));
}

}  // namespace
