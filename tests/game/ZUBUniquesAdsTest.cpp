// The profile's end-of-game interstitial flags, fed by the real ad helper's delegates once the
// ad services are up, and the subscriptions' end with the profile.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ProfileFixture.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace {

using Services::AdFormat;
using ZUB::Helpers::ZUBAdalytics;
using ZUB::Helpers::ZUBAdHelper;

constexpr const char* kGameWon = "gw-unit";
constexpr const char* kNewGame = "ng-unit";
constexpr const char* kBanner = "banner-unit";

// Runs the profile against the real ad helper, with doubles in place of the ad services, so an
// event raised on a double travels through the helper's delegates to the profile's flags.
class ProfileAdsTest : public TestSupport::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // The unit ids must equal the constants above, because the tests raise their events and count
    // banner requests by those ids.
    Specials::InitializeSpecials(R"({"APPLOVIN_INTERSTITIAL_GAMEWON": "gw-unit", "APPLOVIN_INTERSTITIAL_NEWGAME": "ng-unit",
                                     "APPLOVIN_BANNER": "banner-unit", "APS_APPLOVIN_BANNER": "banner-slot"})");
    ads.Install();
    profile->Data.cLTGamesWon = 5;  // past the ad gate, so the helper loads and listens
    helper = &ZUBAdHelper::Shared();
    helper->Init();
    // The mediator's state is set by hand, so each test decides when the startup finishes, or
    // calls the profile's handler directly.
    helper->mediator = "APPLOVIN";
    helper->mediatorInitialized = true;
  }
  void TearDown() override {
    // The scene goes first: the profile in it unsubscribes from the helper's delegates as it ends,
    // so the helper must not be reset before that. The doubles stay installed until the helper and
    // the analytics are reset.
    scene.reset();
    ZUBAdHelper::ResetProcessState();
    ZUBAdalytics::ResetProcessState();
    ads.Uninstall();
    Specials::InitializeSpecials("{}");
    ProfileTest::TearDown();
  }
  // The helper's own subscribers per delegate: shown, dismissed, failed to show.
  std::array<size_t, 3> Subscribers() const {
    // The tests compare these counts with a reading taken beforehand, so subscribers other than
    // the profile don't matter.
    return {helper->delFullShown.SubscriberCount(), helper->delFullDismissed.SubscriberCount(),
            helper->delFullFailedToShow.SubscriberCount()};
  }
  bool JustShown() const { return profile->Data.gameWonInterstitialJustShown; }

  TestDoubles::AdServiceDoubles ads;
  ZUBAdHelper* helper = nullptr;
};

TEST_F(ProfileAdsTest, TheGameWonUnitsShowDismissAndFailureReachTheProfileOnceTheAdsAreUp) {
  const std::array<size_t, 3> before = Subscribers();
  helper->FinishMediatorInitAndStartup();
  // Exactly one handler more on each delegate shows that finishing the startup is what connects
  // the profile.
  EXPECT_EQ(Subscribers(), (std::array<size_t, 3>{before[0] + 1, before[1] + 1, before[2] + 1}));

  ads.mediation->Displayed(AdFormat::Interstitial, kNewGame);
  EXPECT_FALSE(profile->gameWonFullShowing()) << "another unit changes nothing";
  EXPECT_FALSE(JustShown());

  ads.mediation->Displayed(AdFormat::Interstitial, kGameWon);
  EXPECT_TRUE(profile->gameWonFullShowing());
  EXPECT_TRUE(JustShown());
  ads.mediation->Hidden(AdFormat::Interstitial, kGameWon);
  EXPECT_FALSE(profile->gameWonFullShowing());

  // The earlier display already set this flag. Without clearing it, the check after the failed
  // show would pass even if the failure did nothing.
  profile->Data.gameWonInterstitialJustShown = false;
  ads.mediation->DisplayFailed(AdFormat::Interstitial, kGameWon);
  EXPECT_TRUE(JustShown()) << "a failed show also skips the next game's opportunity";
  EXPECT_FALSE(profile->gameWonFullShowing());
}

TEST_F(ProfileAdsTest, TheStartRequestsTheBannerWithItsBidAndNewGamesAskAgainOnlyUntilOneLoaded) {
  helper->FinishMediatorInitAndStartup();
  // Counts creation requests for this one banner unit, adding 1 for each matching call, so views
  // of another format or unit don't disturb the numbers below.
  const auto banners = [&] {
    size_t created = 0;
    for (const auto& call : ads.mediation->Of("CreateAdView")) created += call.format == AdFormat::Banner && call.unit == kBanner;
    return created;
  };
  EXPECT_EQ(banners(), 1u);
  ASSERT_EQ(ads.bidding->requests.size(), 1u);
  EXPECT_TRUE(ads.bidding->requests[0].banner);
  EXPECT_EQ(ads.bidding->requests[0].slotId, "banner-slot");
  EXPECT_TRUE(helper->enableAutoRefresh()) << "the service refreshes the banner after the start";
  EXPECT_FALSE(helper->bannerTimerRunning());
  const auto position = ads.mediation->Of("CreateAdView").at(0).position;
  EXPECT_EQ(position.placement, Services::AdViewPlacement::BottomCenter);

  // The double reports no load by itself, so the start's request is still unanswered and a new
  // game raises the count from 1 to 2. After ViewLoaded the next game leaves it at 2.
  profile->NewGameStarted();
  EXPECT_EQ(banners(), 2u) << "none loaded yet";
  ads.mediation->ViewLoaded(AdFormat::Banner, kBanner);
  profile->NewGameStarted();
  EXPECT_EQ(banners(), 2u);
}

TEST_F(ProfileAdsTest, ASecondStartSubscribesOnceAndTheProfilesEndUnsubscribes) {
  const std::array<size_t, 3> before = Subscribers();
  // Called directly and twice, without the helper's startup: a handler added per call would give
  // +2 on each delegate instead of +1.
  profile->MediatorInitAndStartupFinished();
  profile->MediatorInitAndStartupFinished();
  EXPECT_EQ(Subscribers(), (std::array<size_t, 3>{before[0] + 1, before[1] + 1, before[2] + 1}));

  scene->Destroy(*profile);
  // The fixture's pointer would dangle after the destroy. The counts below come from the helper
  // alone, so they can still be read.
  profile = nullptr;
  EXPECT_EQ(Subscribers(), before) << "no handler may outlive the profile";
}

}  // namespace
