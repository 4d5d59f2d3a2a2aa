// The lifecycle's part in advertising: the ad services' start (mediator, header bidding, the
// mediation service with the profile's units, the user id), what follows the service's
// initialised callback, and the ad services' calls at focus changes, sessions and the stale-ad
// refresh of the per-second step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/LifecycleTestKit.h"

namespace LifecycleTests {
namespace {

using Services::AdFormat;
using ZUB::Helpers::ZUBAdalytics;
using ZUB::Helpers::ZUBAdHelper;

// Header bidding that notes whether the mediation service had already been started when it
// was itself started, and the mode it was left in.
class OrderNotingBidding final : public Services::HeaderBiddingService {
 public:
  explicit OrderNotingBidding(const TestDoubles::RecordingAdMediation& mediation) : _mediation(mediation) {}
  std::vector<std::string> appIds;
  bool mediationWasStarted = false;
  std::optional<bool> testMode;

  void Initialize(const std::string& appId) override {
    appIds.push_back(appId);
    mediationWasStarted = !_mediation.initUnits.empty();
  }
  void SetMediationNetwork(const std::string&) override {}
  void SetLogging(bool) override {}
  void SetTestMode(bool enabled) override { testMode = enabled; }
  bool IsInitialized() const override { return !appIds.empty(); }
  void RequestVideoBid(const std::string&, int, int, std::function<void(const Services::BidResponse&)>,
                       std::function<void(const Services::BidError&)>) override {}
  void RequestBannerBid(const std::string&, int, int, std::function<void(const Services::BidResponse&)>,
                        std::function<void(const Services::BidError&)>) override {}

 private:
  const TestDoubles::RecordingAdMediation& _mediation;
};

class LifecycleAds : public LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    std::ofstream(dir.path() / "assets" / "specials" / "android.json")
        << R"({"APPSFLYER_DEV_KEY":"dev-key-1","APS_APP_ID":"aps-app-1"})";
    ads.Install();
  }
  void TearDown() override {
    ads.Uninstall();
    LifecycleFixture::TearDown();
  }
  // Launch, the service's answer, and the launch's own focus gain.
  void LaunchReady() {
    Launch();
    ads.mediation->FinishInitialization();
    Focus(true);
  }
  bool AdHelperStep(const std::string& step) const {
    return std::count(crashes->lines.begin(), crashes->lines.end(), "ZUBAdHelper " + step) > 0;
  }
  TestDoubles::AdServiceDoubles ads;
};

TEST_F(LifecycleAds, StartUpStartsTheMediationServiceWithTheProfilesUnitsInOrder) {
  Launch();
  auto& helper = ZUBAdHelper::Shared();
  EXPECT_EQ(helper.mediator, "APPLOVIN");
  EXPECT_FALSE(helper.mediatorInitialized) << "the service answers later";
  ASSERT_EQ(ads.mediation->initUnits.size(), 1u);
  // Rewarded, interstitials, banner, app-open: the repeat is passed as it is.
  EXPECT_EQ(ads.mediation->initUnits[0],
            (std::vector<std::string>{"test-rewarded", "test-interstitial-onresume", "test-banner", "test-interstitial-onresume"}));
  ASSERT_EQ(ads.mediation->userIds.size(), 1u);
  EXPECT_EQ(ads.mediation->userIds[0], Record().zubId.value_or("")) << "the mediation user id is the zub id";
  EXPECT_EQ(ads.mediation->keywordsSet.size(), 1u) << "targeting keywords with the start";
  EXPECT_TRUE(ads.bidding->appIds.empty()) << "header bidding only when the profile uses it";
  EXPECT_EQ(Sent("cInitAdSDKsForApp"), 1);
  EXPECT_TRUE(ads.mediation->Of("LoadAd").empty()) << "nothing loads before the answer";
}

TEST_F(LifecycleAds, AProfileThatUsesHeaderBiddingStartsItWithTheSpecialsAppIdForAppLovin) {
  profileSetup = [](TestDoubles::TestProfile& p) { p.useAps = true; };
  Launch();
  ASSERT_EQ(ads.bidding->appIds.size(), 1u);
  EXPECT_EQ(ads.bidding->appIds[0], "aps-app-1") << "the app id from the specials";
  EXPECT_EQ(ads.bidding->network, "APPLOVIN");
}

TEST_F(LifecycleAds, HeaderBiddingStartsBeforeTheMediationServiceAndOutOfTestMode) {
  auto owned = std::make_unique<OrderNotingBidding>(*ads.mediation);
  OrderNotingBidding& bidding = *owned;
  Services::InstallHeaderBidding(std::move(owned));
  profileSetup = [](TestDoubles::TestProfile& p) { p.useAps = true; };
  Launch();
  ASSERT_EQ(bidding.appIds, std::vector<std::string>{"aps-app-1"});
  EXPECT_FALSE(bidding.mediationWasStarted) << "bids must be possible for the first loads";
  EXPECT_EQ(ads.mediation->initUnits.size(), 1u);
  EXPECT_EQ(bidding.testMode, false);
}

TEST_F(LifecycleAds, TheServicesAnswerPrefetchesAndFinishesTheProfilesStart) {
  Launch();
  crashes->lines.clear();
  ads.mediation->FinishInitialization();

  EXPECT_TRUE(ZUBAdHelper::Shared().mediatorInitialized);
  EXPECT_EQ(profile->Calls("MediatorInitAndStartupFinished"), 1);
  EXPECT_EQ(ads.mediation->UnitsOf("LoadAd"), (std::vector<std::string>{"test-interstitial-onresume", "test-rewarded"}));
  const std::vector<std::string> steps{"84", "85", "86", "87"};
  EXPECT_EQ(Breadcrumbs(), steps);
}

// The answer comes in a later frame; the lifecycle may be gone by then, the ad helper is not.
TEST_F(LifecycleAds, TheServicesAnswerFinishesTheStartEvenWithoutALiveLifecycle) {
  Launch();
  scene->Destroy(*lifecycle);
  ASSERT_EQ(ZUBLifecycle::Shared(), nullptr);
  ads.mediation->FinishInitialization();

  EXPECT_TRUE(ZUBAdHelper::Shared().mediatorInitialized);
  EXPECT_EQ(profile->Calls("MediatorInitAndStartupFinished"), 1);
  EXPECT_EQ(ads.mediation->UnitsOf("LoadAd"), (std::vector<std::string>{"test-interstitial-onresume", "test-rewarded"}));
}

// An ad network's error text is outside input: bytes that are not UTF-8 must not keep the
// show open, with the debug log off as in a player's build.
TEST_F(LifecycleAds, AShowThatFailsWithAnErrorTextThatIsNotUtf8StillEnds) {
  LaunchReady();
  const std::string unit = "test-interstitial-onresume";
  ads.mediation->Loaded(AdFormat::Interstitial, unit);
  Focus(false);
  now += 1801 * kSecond;  // a second session: the app-open ad shows on the return
  Focus(true);
  ASSERT_TRUE(ZUBAdHelper::Shared().fullPresenting);
  ads.mediation->DisplayFailed(AdFormat::Interstitial, unit, {"SHOW_FAILED", "renderer \xff\xfe gave up"});
  EXPECT_FALSE(ZUBAdHelper::Shared().fullPresenting);
}

TEST_F(LifecycleAds, FocusChangesReachTheAdServicesAndTheRecordIsSavedOnLoss) {
  LaunchReady();
  EXPECT_TRUE(AdHelperStep("1")) << "the ad helper's focus gain";
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "rewarded");
  Focus(false);
  EXPECT_TRUE(AdHelperStep("19")) << "the ad helper's focus loss";
  const std::string saved = ZUB::Saving::ZUBSave::LoadString(ZUBAdalytics::SAVE_KEY, "");
  EXPECT_NE(saved.find("\"rewarded\""), std::string::npos) << "the ad analytics saved at the loss: " << saved;
}

TEST_F(LifecycleAds, ANewSessionEmptiesTheSessionCountersAndKeepsTheLifetimeOnes) {
  LaunchReady();
  // Nothing in the SDK counts native ads, so nothing else moves this counter (every return
  // asks for the banner again).
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "native");
  Focus(false);
  now += 1800 * kSecond;
  Focus(true);
  const auto& data = ZUBAdalytics::Shared().Data;
  EXPECT_EQ(data.adSessionGeneralData.count("native"), 1u) << "1800 s away is still the same session";
  Focus(false);
  now += 1801 * kSecond;
  Focus(true);
  EXPECT_EQ(data.adSessionGeneralData.count("native"), 0u);
  EXPECT_EQ(data.adLTGeneralData.at("native").at("req"), 1);
}

TEST_F(LifecycleAds, StaleAdsAreRefreshedEvery1800ActiveSeconds) {
  LaunchReady();
  crashes->lines.clear();
  Run(1799);
  EXPECT_FALSE(AdHelperStep("204"));
  Run(1);
  EXPECT_TRUE(AdHelperStep("204")) << "the stale check at 1800 s";
}

// The app-open interstitial that finishes loading soon after a return in a later session shows;
// one that takes longer than the profile's limit does not.
struct OnResumeLoadCase {
  const char* name;
  double loadSeconds;
  bool shows;
};
void PrintTo(const OnResumeLoadCase& c, std::ostream* os) { *os << c.name; }

class LifecycleOnResumeLoad : public LifecycleAds, public ::testing::WithParamInterface<OnResumeLoadCase> {};

TEST_P(LifecycleOnResumeLoad, AJustLoadedAppOpenAdShowsOnlyWithinTheLimitAfterTheReturn) {
  profileSetup = [](TestDoubles::TestProfile& p) { p.maxOnResumeLoadTime = 2.5f; };
  LaunchReady();
  const std::string unit = "test-interstitial-onresume";
  ads.mediation->LoadFailed(AdFormat::Interstitial, unit);  // not loaded when the player returns
  Focus(false);
  now += 1801 * kSecond;  // a second session: the app-open ad may show
  Focus(true);
  ASSERT_EQ(ads.mediation->UnitsOf("LoadAd").back(), unit) << "requested on the return";

  Run(GetParam().loadSeconds, 0.1f);
  ads.mediation->Loaded(AdFormat::Interstitial, unit);
  EXPECT_EQ(ads.mediation->UnitsOf("ShowAd").size(), GetParam().shows ? 1u : 0u);
  EXPECT_EQ(ZUBAdHelper::Shared().fullPresenting, GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(LoadTimes, LifecycleOnResumeLoad,
                         ::testing::Values(OnResumeLoadCase{"LoadedAfter2point4Seconds", 2.4, true},
                                           OnResumeLoadCase{"LoadedAfter2point6Seconds", 2.6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LifecycleTests
