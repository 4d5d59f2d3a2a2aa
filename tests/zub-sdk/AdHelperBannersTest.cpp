// Banner requests: what a request does at the service, when one is made (restart rules, the
// gate), the two refresh mechanisms, focus changes, hiding, height and position.
#include <optional>

#include "zub-sdk/AdHelperBannersTestKit.h"

namespace AdHelperTests {
namespace {

using Mode = ZUB::Helpers::ZUBDebug::AdsMode;
using Strings = std::vector<std::string>;

// Plays restarts, timer frames, focus changes and fullscreen closes through the helper and checks
// which banner calls reach the recording service. A request is counted as one CreateAdView for the
// banner format, and the origin in the placement state tells whether a restart or the timer made
// it. Refreshing moves from the helper's own timer to the service once EnableAutoRefresh is
// called, which ProfileStart does after its restart; tests that need the timer call RestartBanners
// alone. The restart, gate and position rules are kept as tables of cases.
class AdBanners : public AdViewFixture {};

TEST_F(AdBanners, ARequestRecreatesTheViewShowsItAndStartsTheServiceRefresh) {
  profile->bannerPosition = {ZUB::Helpers::BannerLayout::Bottom, 0, 0};
  helper->RestartBanners(false);
  // The order is part of the contract. Destroying comes before creating, so a repeated request
  // replaces the unit's view instead of adding a second one. SetExtraParameter is let in by name,
  // whatever format it is recorded under.
  Strings order;
  for (const auto& call : Mediation().calls)
    if (call.format == AdFormat::Banner || call.call == "SetExtraParameter") order.push_back(call.call);
  // The new view is made transparent before its handlers are subscribed.
  EXPECT_EQ(order, (Strings{"DestroyAdView", "CreateAdView", "SetAdViewBackgroundColor", "SetAdViewListener",
                            "SetExtraParameter", "SetAdViewExtraParameter", "ShowAdView", "StartAdViewAutoRefresh"}));
  const auto create = Mediation().Of("CreateAdView").at(0);
  EXPECT_EQ(create.unit, kBanner);
  EXPECT_EQ(create.position.placement, Services::AdViewPlacement::BottomCenter);
  EXPECT_EQ(Mediation().Of("SetAdViewBackgroundColor").at(0).color, (Services::AdViewColor{0, 0, 0, 0}));
  for (const char* call : {"SetExtraParameter", "SetAdViewExtraParameter"}) {
    const auto extra = Mediation().Of(call).at(0);
    EXPECT_EQ(extra.name + "=" + extra.value, "allow_pause_auto_refresh_immediately=true") << call;
  }
  EXPECT_EQ(State<std::string>(kBanner, "cReqOrigin"), "restart_force_False");
  EXPECT_EQ(State<std::string>(kBanner, "cState"), "requested");
  // Init sets this count to -1, yet one request brings it to 1 and not 0, so the start value is
  // not simply counted up from.
  EXPECT_EQ(State<int32_t>(kBanner, "cReqAttemptSinceLastImp"), 1);
  EXPECT_EQ(AdStateEvents("cAdShouldShow"), Strings{kBanner}) << "every banner request is an opportunity";
  EXPECT_EQ(BannerCounter("req"), 1);
  EXPECT_EQ(delegates.Names(), Strings{"bannerCreated"});
  for (int crumb : {105, 106, 107, 118, 119, 120, 121, 122, 109, 110}) EXPECT_TRUE(HasCrumb(crumb)) << crumb;
}

TEST_F(AdBanners, ALoadedBannerIsShowingAndRecorded) {
  helper->RestartBanners(false);
  LoadBanner();
  EXPECT_TRUE(helper->showingBanner());
  EXPECT_TRUE(helper->anyBannerLoadedInSession);
  EXPECT_EQ(delegates.Names(), (Strings{"bannerCreated", "bannerLoaded"}));
  EXPECT_EQ(State<std::string>(kBanner, "cState"), "load_success");
  EXPECT_EQ(State<std::string>(kBanner, "cNetworkAdUnitId"), kBanner) << "AppLovin's own fill names the unit";
  EXPECT_EQ(BannerCounter("load"), 1);
  // The load itself counts as the impression: no revenue callback is played in this test.
  EXPECT_EQ(BannerCounter("imp"), 1);

  // A failure only counts: the service's refresh brings the next attempt.
  Forget();
  Mediation().ViewLoadFailed(AdFormat::Banner, kBanner);
  EXPECT_EQ(BannerCounter("fail"), 1);
  // The state keeps describing the earlier load. A fullscreen unit differs here, since its failure
  // turns cState to load_fail.
  EXPECT_EQ(State<std::string>(kBanner, "cState"), "load_success");
  EXPECT_EQ(BannerRequests(), 0u);
  EXPECT_TRUE(HasCrumb(125) && HasCrumb(126));
}

// (force, a banner loaded in this foreground stretch) -> whether RestartBanners requests.
struct RestartCase {
  const char* name;
  bool force;
  bool loadedBefore;
  bool requests;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class AdBannerRestart : public AdViewFixture, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(AdBannerRestart, RequestsWhenForcedOrWhenNoneLoadedSinceTheReturn) {
  ProfileStart();
  // ProfileStart has already requested a banner, but a request does not count as loaded. Without
  // this load the unforced restart asks again; with it, the restart does nothing unless forced.
  if (GetParam().loadedBefore) LoadBanner();
  Forget();
  helper->RestartBanners(GetParam().force);
  EXPECT_EQ(BannerRequests(), GetParam().requests ? 1u : 0u);
  if (GetParam().requests) {
    EXPECT_EQ(State<std::string>(kBanner, "cReqOrigin"), GetParam().force ? "restart_force_True" : "restart_force_False");
  }
  // These two crumbs appear whether or not a request is made, so they prove that the restart ran,
  // not that it asked for a banner.
  EXPECT_TRUE(HasCrumb(105) && HasCrumb(110));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdBannerRestart,
                         ::testing::Values(RestartCase{"NotForcedNoneLoaded", false, false, true},
                                           RestartCase{"NotForcedOneLoaded", false, true, false},
                                           RestartCase{"ForcedOneLoaded", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Who may request a banner: the ads mode, the ad gate, an incentivised source, the profile's
// banner switches and a ready service.
struct GateCase {
  const char* name;
  Mode mode;
  // The rows below fill the fields by position and six of them are bools, so swapping two of those
  // would still compile while changing what the rows mean.
  bool gate;
  bool incentivised;
  bool supportsBanner;
  bool bannerEnabled;
  bool mediatorReady;
  bool requests;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class AdBannerGate : public AdViewFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdBannerGate, ABannerIsRequestedOnlyWhenTheGateLetsIt) {
  const GateCase& c = GetParam();
  AdsMode(c.mode);
  profile->adGateSatisfied = c.gate;
  if (c.incentivised) FromIncentivisedSource();
  profile->supportsBanner = c.supportsBanner;
  profile->bannerEnabled = c.bannerEnabled;
  helper->mediatorInitialized = c.mediatorReady;
  // Forced, so that the rule about an already loaded banner cannot be the reason for a refusal.
  helper->RestartBanners(true);
  EXPECT_EQ(BannerRequests(), c.requests ? 1u : 0u);
  EXPECT_EQ(BannerCounter("req"), c.requests ? 1 : 0);
  EXPECT_EQ(AdStateEvents("cAdShouldShow").size(), c.requests ? 1u : 0u) << "a refused request records nothing";
}

// ForceOn gets past a closed gate and past both banner switches being off, but not past a service
// that is not ready. ForceOff wins over an open gate together with an incentivised source. Under
// AppDefault the incentivised source stands in for the gate, while either switch being off is
// enough to refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdBannerGate,
    ::testing::Values(GateCase{"GateOpen", Mode::AppDefault, true, false, true, true, true, true},
                      GateCase{"GateClosed", Mode::AppDefault, false, false, true, true, true, false},
                      GateCase{"GateClosedIncentivised", Mode::AppDefault, false, true, true, true, true, true},
                      GateCase{"GateClosedForceOn", Mode::ForceOn, false, false, true, true, true, true},
                      GateCase{"ForceOnWithoutBannerSupport", Mode::ForceOn, false, false, false, false, true, true},
                      GateCase{"GateOpenForceOff", Mode::ForceOff, true, true, true, true, true, false},
                      GateCase{"NoBannerSupport", Mode::AppDefault, true, false, false, true, true, false},
                      GateCase{"BannerDisabled", Mode::AppDefault, true, false, true, false, true, false},
                      GateCase{"ServiceNotReady", Mode::ForceOn, true, false, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdBanners, AtStartUpTheTimerRunsUntilTheServiceRefreshTakesOver) {
  helper->RestartBanners(false);
  EXPECT_TRUE(helper->bannerTimerRunning()) << "auto refresh is not enabled yet";
  EXPECT_TRUE(HasCrumb(111) && HasCrumb(112) && HasCrumb(113));
  helper->EnableAutoRefresh();
  EXPECT_FALSE(helper->bannerTimerRunning());
  EXPECT_TRUE(helper->enableAutoRefresh());
  EXPECT_TRUE(HasCrumb(114) && HasCrumb(115));
  // One start comes from the request and the other from EnableAutoRefresh, which starts the
  // refresh of the view that is already up.
  EXPECT_EQ(ViewCalls("StartAdViewAutoRefresh"), (Strings{kBanner, kBanner}));
  EXPECT_EQ(LogsMentioning("APR22-EnableAutoRefresh"), 1);
  EXPECT_EQ(LogsMentioning("APR22-StartAutoRefresh"), 1);

  Forget();
  Frames(65);
  EXPECT_EQ(BannerRequests(), 0u) << "the service refreshes from now on";
  // Later restarts hand over to the service again instead of starting the timer.
  helper->RestartBanners(true);
  EXPECT_EQ(BannerRequests(), 1u);
  EXPECT_FALSE(helper->bannerTimerRunning());
}

TEST_F(AdBanners, WithoutAutoRefreshTheTimerRequestsEveryRefreshTimeUntilTheFocusIsLost) {
  profile->bannerRefreshTime = 30.5f;
  helper->RestartBanners(false);
  // A loaded banner stops an unforced restart but not the timer. With 30.5 seconds per round, 30
  // seconds of frames bring nothing and one more brings the first request; at 61.5 seconds in all
  // the second round, due at about 61, has brought another.
  LoadBanner();
  Forget();
  Frames(30);
  EXPECT_EQ(BannerRequests(), 0u);
  Frames(1);
  EXPECT_EQ(BannerRequests(), 1u);
  EXPECT_EQ(State<std::string>(kBanner, "cReqOrigin"), "timer");
  EXPECT_TRUE(HasCrumb(116) && HasCrumb(117));
  Frames(30.5);
  EXPECT_EQ(BannerRequests(), 2u);
  EXPECT_TRUE(helper->bannerTimerRunning());

  // Clearing just the crumbs means 115 below must come from the focus loss, while the recorded
  // requests stay, so that the final count of 2 shows none was added.
  crashes->lines.clear();
  helper->HandleOnApplicationFocusFalse();
  EXPECT_FALSE(helper->bannerTimerRunning());
  EXPECT_TRUE(HasCrumb(115)) << "the focus loss stops the banner timer";
  Frames(90);
  EXPECT_EQ(BannerRequests(), 2u);
}

TEST_F(AdBanners, TheTimerDoesNotStartWhenTheGateIsClosed) {
  profile->adGateSatisfied = false;
  AdsMode(Mode::ForceOn);  // the request passes; the timer keeps to the gate
  helper->RestartBanners(false);
  EXPECT_EQ(BannerRequests(), 1u);
  EXPECT_FALSE(helper->bannerTimerRunning());
  EXPECT_TRUE(HasCrumb(111));
  EXPECT_FALSE(HasCrumb(112));
}

TEST_F(AdBanners, EveryReturnRequestsTheBannerAndOnlyALongOneForgetsTheLoadedOne) {
  ProfileStart();
  LoadBanner();
  Forget();
  // The return asks with force, so the loaded banner does not hold it back. Five seconds counts as
  // short: the loaded flag stays, and the unforced restart below still finds it set.
  ReturnAfter(5'000);
  EXPECT_EQ(BannerRequests(), 1u) << "a short return still requests";
  EXPECT_EQ(State<std::string>(kBanner, "cReqOrigin"), "restart_force_True");
  EXPECT_TRUE(HasCrumb(18));
  EXPECT_TRUE(helper->anyBannerLoadedInSession);
  helper->RestartBanners(false);
  EXPECT_EQ(BannerRequests(), 1u) << "a new game after a short return asks nothing";

  LoadBanner();
  // Fifteen seconds counts as long. The return makes request 2 by itself and clears the flag,
  // which is why the unforced restart after it makes request 3.
  ReturnAfter(15'000);
  EXPECT_EQ(BannerRequests(), 2u);
  EXPECT_FALSE(helper->anyBannerLoadedInSession);
  helper->RestartBanners(false);
  EXPECT_EQ(BannerRequests(), 3u) << "no banner loaded since the long return";
}

TEST_F(AdBanners, AReturnBeforeTheServiceIsReadyRequestsNothing) {
  helper->mediatorInitialized = false;
  ReturnAfter(20'000);
  EXPECT_EQ(BannerRequests(), 0u);
  EXPECT_FALSE(HasCrumb(105));
}

TEST_F(AdBanners, HidingDestroysTheViewUnderTheTestTagBa01AndHidesItOtherwise) {
  for (const std::optional<std::string>& tag : {std::optional<std::string>(",ba01,gs02,"),
                                               std::optional<std::string>(",ba02,"), std::optional<std::string>()}) {
    // The entry is looked up with both its commas, so it has to stand as a whole item of the tag.
    // A tag without it and no tag at all both expect the plain hide.
    const bool destroys = tag && tag->find(",ba01,") != std::string::npos;
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag;
    helper->RestartBanners(true);
    ASSERT_TRUE(helper->bannerTimerRunning());
    Forget();
    helper->HideBannerStopRefresh();
    EXPECT_EQ(ViewCalls("DestroyAdView"), destroys ? Strings{kBanner} : Strings{}) << tag.value_or("no tag");
    EXPECT_EQ(ViewCalls("HideAdView"), destroys ? Strings{} : Strings{kBanner}) << tag.value_or("no tag");
    EXPECT_TRUE(ViewCalls("StopAdViewAutoRefresh").empty()) << "the service's own refresh is left alone";
    EXPECT_FALSE(helper->bannerTimerRunning());
  }
}

TEST_F(AdBanners, TheHeightIsTheServicesTabletAnswer) {
  EXPECT_EQ(helper->GetBannerHeight(), 50);
  // The flag changes between two calls and the height follows, from 50 to 90, so the first answer
  // must not be kept.
  Mediation().tablet = true;
  EXPECT_EQ(helper->GetBannerHeight(), 90);
  EXPECT_EQ(helper->GetMRecHeight(), 250);
}

struct PositionCase {
  const char* name;
  ZUB::Helpers::BannerPosition profile;
  Services::AdViewPosition service;
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class AdBannerPosition : public AdViewFixture, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(AdBannerPosition, TheProfilesPositionIsTheServicesOneAndAClosedFullscreenAdMovesTheBanner) {
  profile->bannerPosition = GetParam().profile;
  helper->RestartBanners(false);
  EXPECT_EQ(Mediation().Of("CreateAdView").at(0).position, GetParam().service);

  // The interstitial is shown so that it can be closed. Forget comes after the display, so the
  // single move counted below is caused by the close.
  ASSERT_TRUE(helper->ShowFull(kInter, true));
  Mediation().Displayed(AdFormat::Interstitial, kInter);
  Forget();
  Mediation().Hidden(AdFormat::Interstitial, kInter);
  const auto moves = Mediation().Of("UpdateAdViewPosition");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].unit, kBanner);
  EXPECT_EQ(moves[0].position, GetParam().service);
}

using ZUB::Helpers::BannerLayout;
using Services::AdViewPlacement;
// Offsets count for Custom but not for Bottom and Top, where 5 and 6 become 0 and 0; 12 and -7 go
// through as floats with the sign kept. The unknown layout value 9 falls back to the bottom
// centre.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AdBannerPosition,
    ::testing::Values(PositionCase{"Bottom", {BannerLayout::Bottom, 5, 6}, {AdViewPlacement::BottomCenter, 0, 0}},
                      PositionCase{"Top", {BannerLayout::Top, 5, 6}, {AdViewPlacement::TopCenter, 0, 0}},
                      PositionCase{"Custom", {BannerLayout::Custom, 12, -7}, {AdViewPlacement::Custom, 12.0f, -7.0f}},
                      PositionCase{"UnknownLayout", {static_cast<BannerLayout>(9), 1, 1}, {AdViewPlacement::BottomCenter, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdBanners, WithoutABannerUnitNothingIsAskedOfTheService) {
  for (const std::optional<std::string>& unit : {std::optional<std::string>(), std::optional<std::string>("")}) {
    profile->bannerId = unit;
    Forget();
    ProfileStart();
    helper->RestartBanners(true);
    ReturnAfter(20'000);
    helper->HideBannerStopRefresh();
    helper->UpdateBannerPosition();
    // The format is checked call by call because a focus gain can also ask for fullscreen units,
    // so an empty call list is not the rule here.
    for (const auto& call : Mediation().calls) EXPECT_NE(call.format, AdFormat::Banner) << call.call;
    EXPECT_FALSE(helper->bannerTimerRunning());
    EXPECT_EQ(BannerCounter("req"), 0);
  }
}

}  // namespace
}  // namespace AdHelperTests
