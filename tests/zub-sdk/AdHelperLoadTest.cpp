// Loading fullscreen ads: the prefetch, retries after failures, the header-bidding request of
// a unit's first load, stale ads, the re-request at focus gain and the impression follow-up.
#include "zub-sdk/AdHelperTestKit.h"

namespace AdHelperTests {
namespace {

using Strings = std::vector<std::string>;

// Walks fullscreen units through their life: the first request at start-up, the bid that may come
// before it, failure and retry, ageing and refresh, and the impression's follow-up. The tests
// answer for the mediation and bidding services by hand. They move time in two ways: Frames runs
// the helper's timed routines, while adding to now ages the loaded ads. StartAds leaves the loads
// pending, and StartAdsLoaded starts a test with them answered. At a focus gain, a unit that is
// loaded, loading or waiting for its bid is not asked for again.
class AdLoad : public AdHelperFixture {};

TEST_F(AdLoad, InitGivesEveryUnitOfTheSkeletonItsStartingState) {
  for (const std::string& unit : {kInter, kRewarded, std::string("test-banner")}) {
    EXPECT_EQ(State<std::string>(unit, "cState"), "never_requested") << unit;
    EXPECT_EQ(State<std::string>(unit, "cNotes"), "none");
    EXPECT_EQ(State<int32_t>(unit, "cReqAttemptSinceLastImp"), -1);
    EXPECT_EQ(State<int64_t>(unit, "_lastImpStartMillis"), -1);
    EXPECT_TRUE(State<bool>(unit, "_justRegisteredShouldShow"));
  }
  EXPECT_EQ(State<std::string>(kInter, "cShortName"), "short-" + kInter);
}

TEST_F(AdLoad, WithTheGateClosedOnlyTheRewardedUnitIsPrefetched) {
  profile->adGateSatisfied = false;
  StartAds();
  EXPECT_TRUE(LoadsOf(AdFormat::Interstitial).empty());
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kRewarded});
  EXPECT_EQ(State<std::string>(kRewarded, "cReqOrigin"), "cold_launch_prefetch");
  EXPECT_EQ(profile->Calls("MediatorInitAndStartupFinished"), 1);
}

TEST_F(AdLoad, AnIncentivisedPlayerLoadsInterstitialsThroughAClosedGate) {
  profile->adGateSatisfied = false;
  // Here the campaign name marks the player as incentivised. The banner tests save a media source
  // under another key, so either value is enough on its own.
  ZUBSave::SaveString("AF_Attr-campaign", "my_Rewarded_campaign");
  StartAds();
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kInter, kOnResume}));
}

TEST_F(AdLoad, AdsForcedOffLoadNothingAndKeepStaleChecksOff) {
  ZUBSave::SaveInt("zubAdsMode", 1);
  StartAds();
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
  EXPECT_EQ(helper->lastFullRefreshCheck(), 0);
}

TEST_F(AdLoad, EachFetchSetsTheListenersAndKeywords) {
  StartAds();
  EXPECT_NE(Mediation().Listener(AdFormat::Interstitial), nullptr);
  EXPECT_NE(Mediation().Listener(AdFormat::Rewarded), nullptr);
  ASSERT_FALSE(Mediation().keywordsSet.empty());
  EXPECT_EQ(Mediation().keywordsSet.back().front(), "appKW:test");
  EXPECT_EQ(Mediation().keywordsSet.back().back(), "endKW:YES");
}

TEST_F(AdLoad, ThreeFailuresGiveTwoRetriesElevenSecondsApartAndNoneAfterTheThird) {
  StartAds();
  Forget();
  Mediation().LoadFailed(AdFormat::Rewarded, kRewarded, {"NO_FILL", "No fill for this request"});
  // The note joins code and message with a bar, and the message is cut: "No fill for thi" is its
  // first 15 characters.
  EXPECT_EQ(State<std::string>(kRewarded, "cNotes"), "NO_FILL|No fill for thi");
  EXPECT_EQ(AdStateEvents("cAdErrorLoad").size(), 1u);
  // The retry is due 11 seconds after the failure: 10.75 seconds of frames bring nothing, and 0.5
  // more make 11.25.
  Frames(10.75);
  EXPECT_TRUE(LoadsOf(AdFormat::Rewarded).empty());
  Frames(0.5);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kRewarded});
  EXPECT_EQ(State<std::string>(kRewarded, "cReqOrigin"), "failed_to_load");
  EXPECT_TRUE(HasCrumb(26));
  Mediation().LoadFailed(AdFormat::Rewarded, kRewarded);
  Frames(11.25);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), 2u);
  Mediation().LoadFailed(AdFormat::Rewarded, kRewarded);
  // The third failure in a row ends the retries, so a full minute stays quiet and no routine is
  // left waiting. The count stays at 3 until a load succeeds.
  Frames(60);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), 2u);
  EXPECT_EQ(helper->fullLoadFailCount()->at(kRewarded), 3);
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);
  // A load resets the count.
  Mediation().Loaded(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(helper->fullLoadFailCount()->at(kRewarded), 0);
}

TEST_F(AdLoad, HeaderBiddingAsksOnlyOnEachUnitsFirstLoadOfTheRun) {
  profile->useAps = true;
  // The interstitial gets a slot and the app-open unit does not, so the latter has no bid to wait
  // for and loads first, although without bidding the prefetch takes the interstitial first.
  profile->apsFromAl.Set(kInter, std::string("slot-a"));
  StartAds();
  ASSERT_EQ(Bidding().requests.size(), 1u);
  EXPECT_EQ(Bidding().requests[0].slotId, "slot-a");
  EXPECT_EQ(Bidding().requests[0].width, 320);
  EXPECT_EQ(Bidding().requests[0].height, 480);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});  // the bid is awaited first
  Bidding().AnswerBid(0, "bid-text");
  const auto extras = Mediation().Of("SetLocalExtraParameter");
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(extras[0].unit, kInter);
  EXPECT_EQ(extras[0].name, "amazon_ad_response");
  EXPECT_EQ(extras[0].value, "bid-text");
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));

  // This failure leads to a second load of the same unit. It goes out without a new bid, so the
  // request count stays at 1.
  Mediation().LoadFailed(AdFormat::Interstitial, kInter);
  Frames(11.25);
  EXPECT_EQ(Bidding().requests.size(), 1u);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter, kInter}));
}

TEST_F(AdLoad, AFailedBidStillLoadsWithTheErrorAttached) {
  profile->useAps = true;
  profile->apsFromAl.Set(kInter, std::string("slot-a"));
  StartAds();
  Bidding().FailBid(0, "NO_BID", "no demand");
  const auto extras = Mediation().Of("SetLocalExtraParameter");
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(extras[0].name, "amazon_ad_error");
  EXPECT_NE(extras[0].value.find("no demand"), std::string::npos);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
  // The answer ended the wait: no second load follows.
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 1.0f);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

// Starts each test with the interstitial's bid request sent and unanswered. The slot has to be in
// the profile before StartAds, because a bid is asked for on the unit's first load and later loads
// skip it.
class AdBid : public AdHelperFixture {
 protected:
  void SetUp() override {
    AdHelperFixture::SetUp();
    profile->useAps = true;
    profile->apsFromAl.Set(kInter, std::string("slot-a"));
    StartAds();
  }
  std::vector<TestDoubles::RecordingAdMediation::Call> Extras() const { return ads.mediation->Of("SetLocalExtraParameter"); }
};

TEST_F(AdBid, AnUnansweredBidIsGivenUpInTimeAndItsLateAnswerIsDropped) {
  ASSERT_EQ(Bidding().requests.size(), 1u);
  Engine::Time::SetTimeScale(0.0f);  // real time: a paused game does not hold the load back
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS - 0.25f);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
  EXPECT_TRUE(Extras().empty());
  // This carries the wait from a quarter second before its limit to a quarter second after it,
  // where the load goes out with an error in place of the bid.
  Frames(0.5);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
  ASSERT_EQ(Extras().size(), 1u);
  EXPECT_EQ(Extras()[0].unit, kInter);
  EXPECT_EQ(Extras()[0].name, "amazon_ad_error");
  EXPECT_EQ(Extras()[0].value.rfind("TIMEOUT", 0), 0u);
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);

  Bidding().AnswerBid(0, "late-bid");
  EXPECT_EQ(Extras().size(), 1u);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
  // The late answer did not undo the load: the unit loads and is not asked for again.
  Mediation().Loaded(AdFormat::Interstitial, kInter);
  helper->HandleOnApplicationFocusTrue();
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
}

TEST_F(AdBid, AWaitStoppedByAFocusLossStartsAgainAtFocusGain) {
  Frames(2);
  helper->HandleOnApplicationFocusFalse();
  Frames(60);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
  helper->HandleOnApplicationFocusTrue();
  // Still waiting: the focus gain does not ask for the unit again.
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
  EXPECT_EQ(Bidding().requests.size(), 1u);
  // The 2 seconds waited before the focus loss are not credited: the whole limit runs again, so a
  // quarter second before its end the unit has still not loaded. The bid request itself is not
  // sent again.
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS - 0.25f);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
  Frames(0.5);
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), (Strings{kOnResume, kInter}));
}

struct Age {
  std::string unit;
  int64_t ms;
  bool stale;
};

class AdStaleness : public AdHelperFixture, public ::testing::WithParamInterface<Age> {};

TEST_P(AdStaleness, IsCountedInWholeSecondsAgainstTheUnitsLimit) {
  StartAdsLoaded();
  now += GetParam().ms;
  helper->RefreshStaleFullsSkipCheck(false);
  const Strings expected = GetParam().stale ? Strings{GetParam().unit} : Strings{};
  Strings refreshed;
  // At 3'601'000 ms the interstitial and the rewarded ad are both stale, so loads of units other
  // than the case's own are left out.
  for (const auto& call : Mediation().Of("LoadAd"))
    if (call.unit == GetParam().unit) refreshed.push_back(call.unit);
  EXPECT_EQ(refreshed, expected);
  if (GetParam().stale) {
    EXPECT_EQ(State<std::string>(GetParam().unit, "cReqOrigin"), "refresh_stale");
  }
}

// Ages are cut to whole seconds and must exceed the limit. 3'600'999 ms is 3600 seconds and still
// fresh, 3'601'000 ms is 3601 and stale. The app-open unit has a limit of 14'400 seconds, so it is
// fresh at 14'400'999 ms and stale at 14'401'000 ms.
INSTANTIATE_TEST_SUITE_P(Ages, AdStaleness,
                         ::testing::Values(Age{kInter, 3'600'999, false}, Age{kInter, 3'601'000, true},
                                           Age{kRewarded, 3'601'000, true}, Age{kOnResume, 3'601'000, false},
                                           Age{kOnResume, 14'400'999, false}, Age{kOnResume, 14'401'000, true}));

TEST_F(AdLoad, TwoStaleChecksUnderThirtySecondsApartDoNothingUnlessForced) {
  StartAdsLoaded();
  now += 3'580'000;
  helper->RefreshStaleFullsSkipCheck(false);  // nothing stale yet
  EXPECT_EQ(helper->lastFullRefreshCheck(), now);
  // 3'580'000 plus 29'999 is 3'609'999 ms, or 3609 whole seconds, past the limit of 3600, but the
  // last check was one millisecond less than 30 seconds ago.
  now += 29'999;  // now the interstitial and the rewarded ad are
  helper->RefreshStaleFullsSkipCheck(false);
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
  // Forcing skips the pause between checks, not the age test: the app-open unit, at 3609 of its
  // 14'400 seconds, is left alone.
  helper->RefreshStaleFullsSkipCheck(true);
  EXPECT_EQ(Mediation().UnitsOf("LoadAd"), (Strings{kInter, kRewarded}));
}

TEST_F(AdLoad, SkippedUnitsAreNeitherPrefetchedNorRefreshed) {
  profile->skippedAdIds = {kInter, kRewarded};
  StartAds();
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kOnResume});
  EXPECT_TRUE(LoadsOf(AdFormat::Rewarded).empty());
  // Loaded some other way, then far past every age limit: a forced check refreshes only the rest.
  for (const std::string& unit : {kInter, kOnResume}) Mediation().Loaded(AdFormat::Interstitial, unit);
  Mediation().Loaded(AdFormat::Rewarded, kRewarded);
  Forget();
  now += 100'000'000;
  helper->RefreshStaleFullsSkipCheck(true);
  EXPECT_EQ(Mediation().UnitsOf("LoadAd"), Strings{kOnResume});
}

TEST_F(AdLoad, FocusGainAsksAgainForUnitsThatNeitherLoadedNorWait) {
  StartAds();
  // Three failures, with time for the two retries between them, leave the rewarded unit with no
  // load pending and no retry coming. The interstitial is then loaded and the app-open unit is
  // still loading, so all three situations meet at the focus gain.
  for (int i = 0; i < 3; ++i) {
    Mediation().LoadFailed(AdFormat::Rewarded, kRewarded);
    Frames(11.25);
  }
  Mediation().Loaded(AdFormat::Interstitial, kInter);
  // The app-open unit's load is still pending.
  Forget();
  helper->HandleOnApplicationFocusFalse();
  helper->HandleOnApplicationFocusTrue();
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kRewarded});
  EXPECT_EQ(State<std::string>(kRewarded, "cReqOrigin"), "failed_to_load");
  EXPECT_TRUE(LoadsOf(AdFormat::Interstitial).empty());
  // Asked once: its load is pending now.
  helper->HandleOnApplicationFocusTrue();
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), 1u);
}

TEST_F(AdLoad, FocusGainAsksForNothingBeforeTheServiceIsReady) {
  helper->HandleOnApplicationFocusTrue();
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
}

TEST_F(AdLoad, LosingFocusOneSecondAfterAnImpressionDropsTheFollowUpEvent) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  Frames(1);
  // The loss comes one second into the two-second follow-up and stops it; the 5 seconds after it
  // would be ample for the event.
  helper->HandleOnApplicationFocusFalse();
  Frames(5);
  EXPECT_TRUE(AdStateEvents("cAdDidShow2Sec").empty());
  EXPECT_FALSE(HasCrumb(176));
  for (int crumb : {19, 20, 21}) EXPECT_TRUE(HasCrumb(crumb));
}

TEST_F(AdLoad, TheImpressionFollowUpComesTwoSecondsOfRealTimeLater) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  Engine::Time::SetTimeScale(0.0f);  // a paused game does not hold the event back
  Frames(1.75);
  EXPECT_TRUE(AdStateEvents("cAdDidShow2Sec").empty());
  Frames(0.5);
  EXPECT_EQ(AdStateEvents("cAdDidShow2Sec"), Strings{kInter});
  EXPECT_TRUE(HasCrumb(176));
}

}  // namespace
}  // namespace AdHelperTests
