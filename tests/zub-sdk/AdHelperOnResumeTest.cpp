// The app-open interstitial: when a return to the app shows it, requests it, or neither.
#include "zub-sdk/AdHelperTestKit.h"

namespace AdHelperTests {
namespace {

using Strings = std::vector<std::string>;

class AdOnResume : public AdHelperFixture {
 protected:
  // A later session; set after the start-up loads, which would show the app-open ad at once.
  void SecondSession() { ZUBAnalytics::Shared().Data.cLTSeshCount = 2; }
  // Away for `awayMs`, then back.
  void ReturnAfter(int64_t awayMs) {
    if (ZUBAnalytics::Shared().Data.cLTSeshCount < 1) SecondSession();
    ZUBAnalytics::Shared().Data.latestFocusFalseTimestamp = now;
    helper->HandleOnApplicationFocusFalse();
    now += awayMs;
    helper->HandleOnApplicationFocusTrue();
  }
  size_t Shows() const { return ads.mediation->Of("ShowAd").size(); }
};

struct Away {
  int64_t ms;
  bool considered;
};

class AdOnResumeAway : public AdOnResume, public ::testing::WithParamInterface<Away> {};

TEST_P(AdOnResumeAway, ALoadedAppOpenAdShowsOnlyAfterFifteenSecondsAway) {
  StartAdsLoaded();
  ReturnAfter(GetParam().ms);
  EXPECT_EQ(Shows(), GetParam().considered ? 1u : 0u);
  EXPECT_EQ(helper->fullPresenting, GetParam().considered);
  // Every return asks for the banner again, however short the time away.
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), GetParam().considered ? (Strings{kBanner, kOnResume}) : Strings{kBanner});
}

TEST_P(AdOnResumeAway, AnUnloadedAppOpenAdIsRequestedAsAReturnOnlyAfterFifteenSecondsAway) {
  StartAds();
  Mediation().Loaded(AdFormat::Interstitial, kInter);
  Mediation().LoadFailed(AdFormat::Interstitial, kOnResume);
  Mediation().Loaded(AdFormat::Rewarded, kRewarded);
  Forget();
  ReturnAfter(GetParam().ms);
  // The focus-gain re-request asks with its own origin when the return was too short.
  EXPECT_EQ(State<std::string>(kOnResume, "cReqOrigin"), GetParam().considered ? "on_start" : "failed_to_load");
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
}

INSTANTIATE_TEST_SUITE_P(Returns, AdOnResumeAway, ::testing::Values(Away{14'999, false}, Away{15'000, true}));

TEST_F(AdOnResume, TheFirstSessionNeverShowsIt) {
  ZUBAnalytics::Shared().Data.cLTSeshCount = 1;
  StartAdsLoaded();
  EXPECT_EQ(Shows(), 0u);
  ReturnAfter(60'000);
  EXPECT_EQ(Shows(), 0u);
  EXPECT_FALSE(helper->AllowThisOnResumeToShow(kOnResume));
}

TEST_F(AdOnResume, AnImpressionBlocksTheNextForTenMinutes) {
  StartAdsLoaded();
  ReturnAfter(20'000);
  ASSERT_EQ(Shows(), 1u);
  Mediation().Displayed(AdFormat::Interstitial, kOnResume);
  EXPECT_EQ(helper->lastOnResumeImpTimestamp(), now);
  const auto names = AnalyticsNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "cOnResumeShown"), names.end());
  Mediation().Hidden(AdFormat::Interstitial, kOnResume);
  Mediation().Loaded(AdFormat::Interstitial, kOnResume);
  const int64_t impression = helper->lastOnResumeImpTimestamp();
  now = impression + 599'999;
  EXPECT_FALSE(helper->AllowThisOnResumeToShow(kOnResume));
  now = impression + 600'000;
  EXPECT_TRUE(helper->AllowThisOnResumeToShow(kOnResume));
}

TEST_F(AdOnResume, NotWhileAnotherAdIsPresentingNorWhenForcedOff) {
  StartAdsLoaded();
  SecondSession();
  EXPECT_TRUE(helper->AllowThisOnResumeToShow(kOnResume));
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  EXPECT_FALSE(helper->AllowThisOnResumeToShow(kOnResume));
  Mediation().DisplayFailed(AdFormat::Interstitial, kInter);
  ZUBSave::SaveInt("zubAdsMode", 1);
  EXPECT_FALSE(helper->AllowThisOnResumeToShow(kOnResume));
}

TEST_F(AdOnResume, ACustomNetworkAdShowsEvenWithTheGateClosed) {
  StartAds();
  SecondSession();
  profile->adGateSatisfied = false;
  EXPECT_FALSE(helper->AllowThisOnResumeToShow(kOnResume));
  Mediation().Loaded(AdFormat::Interstitial, kOnResume,
                     TestDoubles::RecordingAdMediation::Info(AdFormat::Interstitial, kOnResume, "ZUBCustomAds"));
  EXPECT_EQ(Shows(), 1u);  // the just-loaded check let it through
}

// Without a running lifecycle the app has been active 0 s: the limit alone decides.
TEST_F(AdOnResume, AJustLoadedAppOpenAdShowsOnlyWithinTheLoadTimeLimit) {
  for (float limit : {0.0f, 2.5f}) {
    profile->maxOnResumeLoadTime = limit;
    SecondSession();
    StartAds();
    Forget();
    Mediation().Loaded(AdFormat::Interstitial, kOnResume);
    EXPECT_EQ(Shows(), limit > 0 ? 1u : 0u) << limit;
    EXPECT_TRUE(HasCrumb(193));
    EXPECT_EQ(HasCrumb(196), limit > 0);
    if (limit > 0) Mediation().DisplayFailed(AdFormat::Interstitial, kOnResume);
    Mediation().ready.clear();
  }
}

}  // namespace
}  // namespace AdHelperTests
