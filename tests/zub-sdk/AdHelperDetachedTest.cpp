// The helper reached outside any scene: it has no scene object to run routines on, so it
// runs none, says so once, and every operation still completes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace AdHelperTests {
namespace {

using Services::AdFormat;
using Strings = std::vector<std::string>;
using ZUB::Helpers::ZUBAdHelper;

// No scene at all; the profile lives on no object. The detached helper outlives the test, so
// nothing of the test (delegates) is handed to it.
class AdHelperDetached : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    ads.Install();
    profile.emplace();
    profile->interstitialIds = {"inter-a"};
    profile->rewardedIds = {"test-rewarded"};
    profile->useAps = true;
    profile->apsFromAl.Set("inter-a", std::string("slot-a"));
    profile->apsFromAl.Set("test-banner", std::string("slot-banner"));
    for (const std::string unit : {"inter-a", "test-rewarded"})
      profile->skeleton.Set(unit, ZUB::Helpers::ParamDict{{"cMediatorPlacementId", unit}});
    ZUB::Helpers::ZUBUniquesBridge::Init(&*profile);
    ZUB::Helpers::ZUBAdalytics::Shared().Data.sendAdStateAnalytics = true;
  }
  void TearDown() override {
    SdkStoreFixture::TearDown();
    ads.Uninstall();
    profile.reset();
  }

  // Ad state events by name (the ad analytics reads no placement state of a detached helper).
  int AdStateEvents(const std::string& name) const {
    int count = 0;
    for (const auto& event : services.log->AttributionEvents()) count += event.name == name;
    return count;
  }

  TestDoubles::AdServiceDoubles ads;
  std::optional<TestDoubles::TestProfile> profile;
};

TEST_F(AdHelperDetached, ShowsFailuresAndFocusChangesRunNoRoutinesAndComplete) {
  ASSERT_EQ(Engine::Scene::Current(), nullptr);
  ZUBAdHelper& helper = ZUBAdHelper::Shared();
  EXPECT_FALSE(ZUBAdHelper::HasShared());
  helper.Init();
  helper.mediator = "APPLOVIN";
  helper.mediatorInitialized = true;
  helper.FinishMediatorInitAndStartup();
  auto& mediation = *ads.mediation;
  // No bounded wait for a bid can run: the interstitial loads at once, without one.
  EXPECT_TRUE(ads.bidding->requests.empty());
  EXPECT_EQ(mediation.UnitsOf("LoadAd"), (Strings{"inter-a", "test-rewarded"}));

  mediation.Loaded(AdFormat::Interstitial, "inter-a");
  ASSERT_TRUE(helper.ShowFull(std::string("inter-a"), true));  // would start the watchdog
  mediation.Displayed(AdFormat::Interstitial, "inter-a");      // would start the follow-up
  helper.HandleOnApplicationFocusFalse();                      // would stop them all
  helper.HandleOnApplicationFocusTrue();                       // would restart the watchdog
  // The return asks for the banner and would start its timer; no bounded wait for its bid
  // can run either, so it is shown at once.
  EXPECT_EQ(mediation.UnitsOf("ShowAdView"), Strings{"test-banner"});
  EXPECT_TRUE(ads.bidding->requests.empty());
  mediation.Hidden(AdFormat::Interstitial, "inter-a");
  mediation.LoadFailed(AdFormat::Rewarded, "test-rewarded");   // would schedule a retry
  EXPECT_EQ(mediation.UnitsOf("LoadAd"), (Strings{"inter-a", "test-rewarded", "inter-a"}));

  EXPECT_FALSE(helper.fullPresenting);
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), 2) << "the interstitial's show and the banner's request";
  for (const char* event : {"cAdDidShow", "cAdClosed", "cAdErrorLoad"}) EXPECT_EQ(AdStateEvents(event), 1) << event;
  const auto text = [&](const std::string& unit, const std::string& key) {
    const ZUB::Helpers::ParamDict* state = helper.adPlacementStates.Find(unit);
    const ZUB::Helpers::ParamValue* value = state ? state->Find(key) : nullptr;
    const std::string* typed = value ? std::get_if<std::string>(value) : nullptr;
    return typed ? *typed : std::string("?");
  };
  EXPECT_EQ(text("inter-a", "cReqOrigin"), "ad_dismissed");  // asked for again at once
  EXPECT_EQ(text("test-rewarded", "cState"), "load_fail");
  EXPECT_EQ(helper.RunningRoutineCount(), 0u);
  EXPECT_EQ(LogsMentioning("timed routines are skipped"), 1);
}

}  // namespace
}  // namespace AdHelperTests
