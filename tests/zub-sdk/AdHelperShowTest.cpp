// Showing fullscreen ads: the checks before a show, which format a unit is shown as, the
// delegates of a show's life, blocker placeholders, rewards and the show watchdog.
#include "zub-sdk/AdHelperTestKit.h"

namespace AdHelperTests {
namespace {

using Strings = std::vector<std::string>;

// Drives fullscreen shows from the request to their end and checks what the helper records, sends
// and raises on the way. A test starts the ads, calls ShowFull or ShowRewardedAd, then plays the
// mediation service by raising Displayed, Hidden, DisplayFailed or a reward on the recording
// double. The results are read from the placement states, the event log, the breadcrumbs and the
// delegate log. Forget or a cleared list separates the calls of the start-up from those under
// test. The watchdog tests raise no answer and let time pass with Frames instead.
class AdShow : public AdHelperFixture {};

TEST_F(AdShow, BeforeTheServiceIsReadyShowFullFailsAndFetchesNothing) {
  for (const std::string& unit : {kInter, kRewarded}) {
    EXPECT_FALSE(helper->ShowFull(unit, true)) << unit;
    helper->mediator = "APPLOVIN";  // started, not yet initialised
    EXPECT_FALSE(helper->ShowFull(unit, true)) << unit;
    // Put back so the second unit also meets the state before any start, not the half-started one.
    helper->mediator = "NOT_SET";
  }
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
  EXPECT_TRUE(Mediation().Of("ShowAd").empty());
}

struct RefusedId {
  const char* label;
  std::optional<std::string> id;
};

class AdShowRefused : public AdHelperFixture, public ::testing::WithParamInterface<RefusedId> {};

TEST_P(AdShowRefused, IsLoggedAndRefusedBeforeAnyStateChanges) {
  StartAdsLoaded();
  // A copy by value, so the comparison after both calls notices a write to any unit's state.
  const auto statesBefore = helper->adPlacementStates;
  EXPECT_FALSE(helper->ShowFull(GetParam().id, true));
  EXPECT_FALSE(helper->ShowRewardedAd(GetParam().id, true, "placement"));
  EXPECT_EQ(helper->adPlacementStates, statesBefore);
  EXPECT_TRUE(AdStateEvents("cAdShouldShow").empty());
  EXPECT_TRUE(Mediation().calls.empty());
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_FALSE(ZUBAdHelper::CurrentRewardedAdPlacement().has_value());
  // An accepted show leaves crumb 28, as the full interstitial run below expects; its absence here
  // shows that the refusal came earlier.
  EXPECT_TRUE(HasCrumb(30));
  EXPECT_FALSE(HasCrumb(28));
}

// "not-a-unit" is missing from the profile's skeleton. That differs from kElsewhere, which is in
// the skeleton but in neither list and is accepted.
INSTANTIATE_TEST_SUITE_P(Ids, AdShowRefused,
                         ::testing::Values(RefusedId{"absent", std::nullopt}, RefusedId{"empty", std::string()},
                                           RefusedId{"unknown", std::string("not-a-unit")}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdShow, WithTheAdGateClosedAnUnloadedInterstitialRegistersTheChanceButRequestsNothing) {
  // Set before StartAds, because the start-up prefetch would otherwise request the unit and its
  // state could not still be "never_requested" at the end.
  profile->adGateSatisfied = false;
  StartAds();
  Forget();
  EXPECT_FALSE(helper->ShowFull(kInter, true));
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), Strings{kInter});
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
  EXPECT_EQ(State<std::string>(kInter, "cState"), "never_requested");
}

TEST_F(AdShow, WithoutAllowShowAnUnloadedUnitIsRequestedWithoutAChanceToShow) {
  StartAds();
  Forget();
  // The prefetch asked for the unit but no Loaded was raised, so it is not ready and the call ends
  // in a new request.
  EXPECT_FALSE(helper->ShowFull(kInter, false));
  EXPECT_TRUE(AdStateEvents("cAdShouldShow").empty());
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kInter});
  EXPECT_EQ(State<std::string>(kInter, "cReqOrigin"), "should_show_was_null_or_not_ready");
  // Loaded and not allowed: nothing shown, nothing asked.
  Mediation().Loaded(AdFormat::Interstitial, kInter);
  Forget();
  EXPECT_FALSE(helper->ShowFull(kInter, false));
  EXPECT_TRUE(Mediation().calls.empty());
}

TEST_F(AdShow, AUnitInNeitherListIsTreatedAsRewarded) {
  StartAds();
  Forget();
  // The first call finds nothing loaded and only requests; the show can succeed after Loaded. Both
  // calls must settle on the same format, or the ad would be loaded as one kind and shown as
  // another.
  EXPECT_FALSE(helper->ShowFull(kElsewhere, true));
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kElsewhere});
  EXPECT_TRUE(LoadsOf(AdFormat::Interstitial).empty());
  Mediation().Loaded(AdFormat::Rewarded, kElsewhere);
  EXPECT_TRUE(helper->ShowFull(kElsewhere, true));
  ASSERT_EQ(Mediation().Of("ShowAd").size(), 1u);
  EXPECT_EQ(Mediation().Of("ShowAd")[0].format, AdFormat::Rewarded);
}

TEST_F(AdShow, AnInterstitialLivesShownThenDismissedAndIsRequestedAgain) {
  StartAdsLoaded();
  EXPECT_TRUE(helper->ShowFull(kInter, true));
  EXPECT_TRUE(helper->fullPresenting);
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), Strings{kInter});
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  EXPECT_EQ(State<std::string>(kInter, "cState"), "showing");
  // Exact equality holds because the test clock stands still unless Frames or the test moves it.
  EXPECT_EQ(helper->lastNonRewardedFullImpTimestamp(), now);
  EXPECT_EQ(AdStateEvents("cAdDidShow"), Strings{kInter});
  Mediation().Hidden(AdFormat::Interstitial, kInter);
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_EQ(delegates.Names(), (Strings{"shown", "dismissed"}));
  EXPECT_EQ(LoadsOf(AdFormat::Interstitial), Strings{kInter});
  EXPECT_EQ(State<std::string>(kInter, "cReqOrigin"), "ad_dismissed");
  // The unit was already loaded once before the impression, yet the request after the dismissal
  // counts as the first.
  EXPECT_EQ(State<int32_t>(kInter, "cReqAttemptSinceLastImp"), 1);
  EXPECT_EQ(AdStateEvents("cAdClosed"), Strings{kInter});
  for (int crumb : {27, 28, 29, 38, 39, 40, 42, 57, 60, 65, 66}) EXPECT_TRUE(HasCrumb(crumb)) << crumb;
}

TEST_F(AdShow, AFailedShowIsReportedAndNotRetried) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().DisplayFailed(AdFormat::Interstitial, kInter, {"FULLSCREEN_AD_ALREADY_SHOWING", "An ad is already showing now"});
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_EQ(delegates.Names(), Strings{"failedToShow"});
  EXPECT_EQ(State<std::string>(kInter, "cState"), "failed_to_show");
  // The note is the error code, a bar and the first 15 characters of the message: "An ad is
  // already showing now" becomes "An ad is alread". The code itself is not cut.
  EXPECT_EQ(State<std::string>(kInter, "cNotes"), "FULLSCREEN_AD_ALREADY_SHOWING|An ad is alread");
  EXPECT_EQ(AdStateEvents("cAdFailedToShow"), Strings{kInter});
  EXPECT_EQ(AdStateEvents("cAdErrorShow").size(), 1u);
  // Unlike a dismissal, a failed show does not ask for the unit again.
  EXPECT_TRUE(LoadsOf(AdFormat::Interstitial).empty());
  for (int crumb : {61, 62}) EXPECT_TRUE(HasCrumb(crumb)) << crumb;
}

TEST_F(AdShow, AClickIsCountedAndReportedForEitherFormatAndRaisesNoDelegate) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  // Drops the "shown" entry, so the empty list checked at the end speaks for the clicks alone.
  delegates.events.clear();
  Mediation().Clicked(AdFormat::Interstitial, kInter);
  Mediation().Clicked(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(AdStateEvents("cAdClicked"), (Strings{kInter, kRewarded}));
  auto& counts = ZUB::Helpers::ZUBAdalytics::Shared().Data.adSessionGeneralData;
  EXPECT_EQ(counts["full"]["click"], 1);
  EXPECT_EQ(counts["rewarded"]["click"], 1);
  // Only the interstitial's handler leaves breadcrumbs.
  for (int crumb : {63, 64})
    EXPECT_EQ(std::count(crashes->lines.begin(), crashes->lines.end(), "ZUBAdHelper " + std::to_string(crumb)), 1)
        << crumb;
  EXPECT_TRUE(delegates.events.empty());
  EXPECT_TRUE(helper->fullPresenting);  // a click does not end the show
}

TEST_F(AdShow, ARewardArrivesWithItsKindAndAmountAndNoOtherEventHasExtras) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowRewardedAd(kRewarded, true, "game_over"));
  ASSERT_EQ(Mediation().Of("ShowAd").size(), 1u);
  EXPECT_EQ(Mediation().Of("ShowAd")[0].name, "game_over");
  EXPECT_EQ(Mediation().Of("ShowAd")[0].value, "game_over");
  EXPECT_EQ(ZUBAdHelper::CurrentRewardedAdPlacement(), "game_over");
  std::vector<ParamDict> extras;
  // The delegate log keeps extras only for rewardEarned, so these extra subscribers collect those
  // of the other two events. The names checked below prove that both were raised, so the loop over
  // the extras is not empty.
  helper->delFullDismissed.Subscribe([&](const std::string&, const ParamDict& e) { extras.push_back(e); });
  helper->delFullShown.Subscribe([&](const std::string&, const ParamDict& e) { extras.push_back(e); });
  Mediation().Displayed(AdFormat::Rewarded, kRewarded);
  Mediation().RewardReceived(kRewarded, {"coins", 3});
  Mediation().Hidden(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(delegates.Names(), (Strings{"shown", "rewardEarned", "dismissed"}));
  // The values are variants, so the amount must match in type as well as in number: an int32_t of
  // 3, not a float.
  EXPECT_EQ(delegates.lastRewardExtras,
            (ParamDict{{"rewardKind", std::string("coins")}, {"rewardAmount", int32_t{3}}}));
  for (const ParamDict& e : extras) EXPECT_TRUE(e.empty());
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kRewarded});
}

TEST_F(AdShow, AnInterstitialBlockerRaisesOnlyTheFailureDelegate) {
  StartAds();
  // The network name and the placement name together make this a placeholder. The rewarded test
  // uses "blocker" in lower case and without a suffix.
  const auto blocker = TestDoubles::RecordingAdMediation::Info(AdFormat::Interstitial, kInter, "ZUBCustomAds", "Blocker-1");
  Mediation().Loaded(AdFormat::Interstitial, kInter, blocker);
  EXPECT_EQ(State<std::string>(kInter, "cNetworkAdUnitId"), "ZUBAppLovinCustomAd-INTER-Blocker-1");
  EXPECT_EQ(State<std::string>(kInter, "cState"), "load_success");
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter, blocker);
  Mediation().Hidden(AdFormat::Interstitial, kInter, blocker);
  EXPECT_TRUE(delegates.events.empty());
  EXPECT_EQ(AdStateEvents("cAdDidShow"), Strings{kInter});
  EXPECT_FALSE(helper->fullPresenting);
  // Marks the unit as ready in the double without raising Loaded, so a second show can start and
  // fail.
  Mediation().ready.insert({AdFormat::Interstitial, kInter});
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().DisplayFailed(AdFormat::Interstitial, kInter);
  EXPECT_EQ(delegates.Names(), Strings{"failedToShow"});
}

TEST_F(AdShow, ARewardedBlockerStillEndsTheShowForItsCallerWithoutAReward) {
  StartAds();
  const auto blocker = TestDoubles::RecordingAdMediation::Info(AdFormat::Rewarded, kRewarded, "ZUBCustomAds", "blocker");
  Mediation().Loaded(AdFormat::Rewarded, kRewarded, blocker);
  ASSERT_TRUE(helper->ShowFull(kRewarded, true));
  Mediation().Displayed(AdFormat::Rewarded, kRewarded, blocker);
  Mediation().RewardReceived(kRewarded, {"coins", 1}, blocker);
  // The reward still reaches the placement state, although rewardEarned is not raised.
  EXPECT_EQ(State<std::string>(kRewarded, "cState"), "rew");
  Mediation().Hidden(AdFormat::Rewarded, kRewarded, blocker);
  // An interstitial placeholder ends in silence, but here dismissed is raised, so a caller waiting
  // for the end of the show gets one and sees that no reward came.
  EXPECT_EQ(delegates.Names(), Strings{"dismissed"});
}

TEST_F(AdShow, IsRewardedReadyAnswersWithoutLoading) {
  EXPECT_FALSE(helper->IsRewardedReady(kRewarded));
  StartAds();
  Forget();
  EXPECT_FALSE(helper->IsRewardedReady(std::nullopt));
  EXPECT_FALSE(helper->IsRewardedReady(kRewarded));
  // Readiness is read from the service at the time of the call, so a change in the double is
  // enough and no Loaded event is needed.
  Mediation().ready.insert({AdFormat::Rewarded, kRewarded});
  EXPECT_TRUE(helper->IsRewardedReady(kRewarded));
  EXPECT_TRUE(Mediation().Of("LoadAd").empty());
}

// --- the watchdog of a show

struct Silence {
  const char* label;
  // Whether Displayed is raised before the silence begins; this decides which of the two timeouts
  // ends the show.
  bool displayed;
  float timeout;
};

class AdShowWatchdog : public AdHelperFixture, public ::testing::WithParamInterface<Silence> {};

TEST_P(AdShowWatchdog, EndsAnUnansweredShowAsFailedOnceAndLateAnswersRaiseNothing) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kRewarded, true));
  if (GetParam().displayed) Mediation().Displayed(AdFormat::Rewarded, kRewarded);
  delegates.events.clear();
  // Stops one second short of the limit, where the show must still be running. The next 1.5
  // seconds end half a second past it, so the two checks enclose the timeout from both sides.
  Frames(GetParam().timeout - 1.0f);
  EXPECT_TRUE(helper->fullPresenting);
  EXPECT_TRUE(delegates.events.empty());
  Frames(1.5);
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_EQ(delegates.Names(), Strings{"failedToShow"});
  // The message is cut to 15 characters here too, which is why the text ends in a space.
  EXPECT_EQ(State<std::string>(kRewarded, "cNotes"), "TIMEOUT|no answer from ");
  EXPECT_EQ(AdStateEvents("cAdFailedToShow"), Strings{kRewarded});
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);

  // The service answers at last: no second ending, but the unit is asked for again.
  Mediation().calls.clear();
  // In the other case Displayed was already raised before the timeout, so only Hidden is still to
  // come.
  if (!GetParam().displayed) Mediation().Displayed(AdFormat::Rewarded, kRewarded);
  Mediation().Hidden(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(delegates.Names(), Strings{"failedToShow"});
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_EQ(LoadsOf(AdFormat::Rewarded), Strings{kRewarded});
  EXPECT_EQ(AdStateEvents("cAdFailedToShow").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, AdShowWatchdog,
                         ::testing::Values(Silence{"NeverDisplayed", false, ZUBAdHelper::SHOW_ANSWER_TIMEOUT_SECONDS},
                                           Silence{"NeverHidden", true, ZUBAdHelper::SHOW_CLOSE_TIMEOUT_SECONDS}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdShow, TheWatchdogStopsAtFocusLossAndStartsAgainAtFocusGain) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Frames(10);
  helper->HandleOnApplicationFocusFalse();
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);
  // Frames go on but no routine is running, so this minute does not count towards the timeout.
  Frames(60);
  EXPECT_TRUE(helper->fullPresenting);
  EXPECT_TRUE(delegates.events.empty());
  helper->HandleOnApplicationFocusTrue();
  // The wait starts from zero at focus gain. If the 10 seconds before the focus loss still
  // counted, the show would end within this stretch.
  Frames(ZUBAdHelper::SHOW_ANSWER_TIMEOUT_SECONDS - 1.0f);
  EXPECT_TRUE(helper->fullPresenting);
  Frames(1.5);
  EXPECT_FALSE(helper->fullPresenting);
  EXPECT_EQ(delegates.Names(), Strings{"failedToShow"});
}

TEST_F(AdShow, AnAnsweredShowLeavesNoWatchdogBehind) {
  StartAdsLoaded();
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  Mediation().Hidden(AdFormat::Interstitial, kInter);
  // Runs past the longer wait for the close in steps of one second. A watchdog left over from the
  // show would add failedToShow to the names below.
  Frames(ZUBAdHelper::SHOW_CLOSE_TIMEOUT_SECONDS + 1.0f, 1.0f);
  EXPECT_EQ(delegates.Names(), (Strings{"shown", "dismissed"}));
  EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace AdHelperTests
