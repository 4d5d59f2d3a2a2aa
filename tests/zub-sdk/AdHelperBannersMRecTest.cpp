// The MREC, the banner's twin that replaces it while it shows, and a profile without one.
#include "zub-sdk/AdHelperBannersTestKit.h"

namespace AdHelperTests {
namespace {

using Mode = ZUB::Helpers::ZUBDebug::AdsMode;
using Strings = std::vector<std::string>;

// Drives the helper's MREC entry points against a recording mediation service and checks the
// service calls, placement state, delegate events and crumbs that follow. The tests play the
// service's side themselves: LoadMRec reports the load, and revenue and click callbacks are sent
// by hand. Forget clears what was recorded so far, so the counts after it belong to the steps that
// follow. The helper's own state, such as its loaded flag, survives Forget, and the repeated calls
// rely on that.
class AdMRecs : public AdViewFixture {
 protected:
  void LoadMRec() { Mediation().ViewLoaded(AdFormat::MRec, kMRec); }
};

TEST_F(AdMRecs, ShowingAnMRecRequestsItAtItsPlaceAndHidesTheBanner) {
  ProfileStart();
  profile->mrecPosition = {ZUB::Helpers::BannerLayout::Top, 0, 0};
  Forget();
  helper->ShowMRecs(false);
  const auto create = Mediation().Of("CreateAdView");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].format, AdFormat::MRec);
  EXPECT_EQ(create[0].position.placement, Services::AdViewPlacement::TopCenter);
  EXPECT_EQ(ViewCalls("ShowAdView", AdFormat::MRec), Strings{kMRec}) << "no bid for an MREC";
  EXPECT_TRUE(Bidding().requests.empty());
  EXPECT_TRUE(ViewCalls("SetAdViewBackgroundColor", AdFormat::MRec).empty());
  EXPECT_EQ(ViewCalls("HideAdView"), Strings{kBanner});
  EXPECT_EQ(State<std::string>(kMRec, "cReqOrigin"), "restart_force_False");
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), Strings{kMRec});
  EXPECT_EQ(delegates.Names(), Strings{"mrecCreated"});
  for (int crumb : {205, 206, 207, 221, 222, 209, 210}) EXPECT_TRUE(HasCrumb(crumb)) << crumb;

  LoadMRec();
  EXPECT_TRUE(helper->showingMRec());
  EXPECT_TRUE(helper->anyMRecLoadedInSession);
  EXPECT_EQ(delegates.Names(), (Strings{"mrecCreated", "mrecLoaded"}));
  EXPECT_TRUE(HasCrumb(123) && HasCrumb(224));
  Forget();
  helper->ShowMRecs(false);
  EXPECT_TRUE(Mediation().Of("CreateAdView").empty()) << "one loaded since the return";
  // Force gets past the loaded flag that stopped the unforced call just above, so the single view
  // counted here is its own.
  helper->ShowMRecs(true);
  EXPECT_EQ(Mediation().Of("CreateAdView").size(), 1u);
}

TEST_F(AdMRecs, WhileAnMRecShowsBannersStayAwayUntilItIsLeft) {
  ProfileStart();
  helper->ShowMRecs(false);
  LoadMRec();
  Forget();
  // Both steps would request a banner at other times, but a showing MREC turns them away. Crumb
  // 105 is left by a restart even when it requests nothing, so its absence shows that neither gets
  // that far.
  helper->RestartBanners(true);
  ReturnAfter(20'000);
  EXPECT_TRUE(ViewCalls("CreateAdView").empty());
  EXPECT_FALSE(HasCrumb(105));

  helper->HideMRecStopRefresh();
  EXPECT_EQ(ViewCalls("HideAdView", AdFormat::MRec), Strings{kMRec});
  EXPECT_FALSE(helper->showingMRec());
  // Leaving the MREC restarts the banner by force, hence the True in the origin.
  EXPECT_EQ(ViewCalls("CreateAdView"), Strings{kBanner});
  EXPECT_EQ(State<std::string>(kBanner, "cReqOrigin"), "restart_force_True");
}

TEST_F(AdMRecs, TheMRecNeedsTheGateButNotTheBannerSwitches) {
  profile->supportsBanner = false;
  profile->bannerEnabled = false;
  helper->ShowMRecs(true);
  EXPECT_EQ(ViewCalls("CreateAdView", AdFormat::MRec).size(), 1u);

  Forget();
  profile->adGateSatisfied = false;
  AdsMode(Mode::ForceOn);  // the entry keeps to the gate even then
  helper->ShowMRecs(true);
  EXPECT_TRUE(ViewCalls("CreateAdView", AdFormat::MRec).empty());
  // The gate is still closed and just the media source changes, so the source is what lets the
  // request through.
  FromIncentivisedSource();
  helper->ShowMRecs(true);
  EXPECT_EQ(ViewCalls("CreateAdView", AdFormat::MRec).size(), 1u);
}

TEST_F(AdMRecs, AnMRecImpressionHasItsOwnFollowUpAndClicksTheirOwnStamp) {
  helper->ShowMRecs(true);
  LoadMRec();
  auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::MRec, kMRec);
  info.revenue = 0.01;
  Mediation().ViewRevenuePaid(AdFormat::MRec, info);
  EXPECT_EQ(AdStateEvents("cAdDidShow"), Strings{kMRec});
  Frames(2.25);
  EXPECT_EQ(AdStateEvents("cAdDidShow2Sec"), Strings{kMRec});
  EXPECT_TRUE(HasCrumb(277));
  EXPECT_FALSE(HasCrumb(177));

  Mediation().ViewClicked(AdFormat::MRec, kMRec);
  EXPECT_EQ(helper->lastMRecTappedAt(), now);
  EXPECT_EQ(helper->lastBannerTappedAt(), 0);
  EXPECT_TRUE(HasCrumb(227) && HasCrumb(228));
}

TEST_F(AdMRecs, WithoutAnMRecUnitTheMRecOperationsDoNothing) {
  // The unit goes away after SetUp has run Init with it, so each operation has to look at the
  // profile when called and not rely on what Init found.
  profile->mrecId = std::nullopt;
  ProfileStart();
  Forget();
  helper->ShowMRecs(true);
  helper->EnableMRecAutoRefresh();
  helper->UpdateMRecPosition();
  helper->HideMRecStopRefresh();
  EXPECT_TRUE(Mediation().calls.empty());
  EXPECT_FALSE(helper->showingMRec());
  EXPECT_FALSE(HasCrumb(205));
}

}  // namespace
}  // namespace AdHelperTests
