// The banner's events from the service: clicks counted once per 5 s, the impression at the
// paid revenue with its follow-up, the zero-revenue impression of DT Exchange at load, and the
// landing page's expand and collapse.
#include "zub-sdk/AdHelperBannersTestKit.h"

namespace AdHelperTests {
namespace {

using Strings = std::vector<std::string>;

// Starts each test with a loaded banner and a cleared call record; the tests then fire the
// service's events by hand.
class AdBannerEvents : public AdViewFixture {
 protected:
  void SetUp() override {
    AdViewFixture::SetUp();
    ProfileStart();
    LoadBanner();
    // Drops what the start and the load recorded, since tests below count events or expect empty
    // lists.
    Forget();
  }
  // The "cAdalytics2Imp" events' revenues (decimal texts), in order.
  std::vector<std::string> ImpressionRevenues() const {
    std::vector<std::string> revenues;
    for (const auto& event : services.log->AnalyticsEvents())
      if (event.name == "cAdalytics2Imp") revenues.push_back(TextOf(event, "rev"));
    return revenues;
  }
  static std::string TextOf(const TestDoubles::ServiceCall& event, const std::string& key) {
    // Revenues travel as text. A missing or non-text parameter gives "?", so a comparison fails
    // with a readable value and std::get does not throw.
    const auto* param = event.Param(key);
    return param && std::holds_alternative<std::string>(param->value) ? std::get<std::string>(param->value) : "?";
  }
};

struct ClickCase {
  const char* name;
  int64_t gapMs;
  int counted;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class AdBannerClicks : public AdBannerEvents, public ::testing::WithParamInterface<ClickCase> {};

// The gap must be over 5,000 ms: exactly 5,000 counts one click, 5,001 counts two. The limit
// concerns the click counter alone; the placement event and the time of the last tap follow both
// clicks.
TEST_P(AdBannerClicks, TwoClicksCountTwiceOnlyWhenMoreThanFiveSecondsApart) {
  Mediation().ViewClicked(AdFormat::Banner, kBanner);
  now += GetParam().gapMs;
  Mediation().ViewClicked(AdFormat::Banner, kBanner);
  EXPECT_EQ(BannerCounter("click"), GetParam().counted);
  EXPECT_EQ(AdStateEvents("cAdClicked"), (Strings{kBanner, kBanner})) << "every click is a placement event";
  EXPECT_EQ(helper->lastBannerTappedAt(), now);
  EXPECT_TRUE(HasCrumb(127) && HasCrumb(128));
}

INSTANTIATE_TEST_SUITE_P(Gaps, AdBannerClicks,
                         ::testing::Values(ClickCase{"ThreeSeconds", 3'000, 1}, ClickCase{"ExactlyFive", 5'000, 1},
                                           ClickCase{"JustOverFive", 5'001, 2}, ClickCase{"SixSeconds", 6'000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdBannerEvents, ThePaidRevenueIsTheImpressionWithItsFollowUpTwoSecondsLater) {
  auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Banner, kBanner, "AppLovin", "banner-placement");
  info.revenue = 0.002;
  // For this network the paid event, not the load, makes the impression; its revenue is passed on
  // as decimal text.
  Mediation().ViewRevenuePaid(AdFormat::Banner, info);
  EXPECT_EQ(AdStateEvents("cAdDidShow"), Strings{kBanner});
  EXPECT_EQ(State<std::string>(kBanner, "cState"), "showing");
  EXPECT_EQ(State<int64_t>(kBanner, "_lastImpStartMillis"), now);
  EXPECT_TRUE(State<bool>(kBanner, "_justRegisteredImpression"));
  EXPECT_EQ(ImpressionRevenues(), Strings{"0.002"});
  EXPECT_TRUE(HasCrumb(129) && HasCrumb(130));

  // 1.75 s falls short of the two seconds and 2.25 s is past them, which leaves room for the
  // length of a frame.
  Frames(1.75);
  EXPECT_TRUE(AdStateEvents("cAdDidShow2Sec").empty());
  Frames(0.5);
  EXPECT_EQ(AdStateEvents("cAdDidShow2Sec"), Strings{kBanner});
  EXPECT_TRUE(HasCrumb(177));
  EXPECT_FALSE(HasCrumb(176));

  // The next request after an impression starts the attempt count again.
  helper->RestartBanners(true);
  EXPECT_EQ(State<int32_t>(kBanner, "cReqAttemptSinceLastImp"), 1);
}

TEST_F(AdBannerEvents, AFocusLossDropsThePendingFollowUp) {
  auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Banner, kBanner);
  info.revenue = 0.001;
  Mediation().ViewRevenuePaid(AdFormat::Banner, info);
  // The focus loss comes 1 s in, with the follow-up still pending; the 5 s after it would be ample
  // for it to fire.
  Frames(1);
  helper->HandleOnApplicationFocusFalse();
  Frames(5);
  EXPECT_TRUE(AdStateEvents("cAdDidShow2Sec").empty());
}

TEST_F(AdBannerEvents, DTExchangeRecordsAZeroRevenueImpressionAtLoadAndTheRealOneWhenPaid) {
  for (const char* network : {"AppLovin", "DT Exchange"}) {
    // Cleared per network, so each pass sees its own impressions and after the loop the record
    // holds the DT Exchange pass alone.
    services.log->calls.clear();
    LoadBanner(network);
    const bool dt = std::string(network) == "DT Exchange";
    EXPECT_EQ(ImpressionRevenues(), dt ? Strings{"0"} : Strings{}) << network;
    auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Banner, kBanner, network, "banner-placement");
    info.revenue = 0.004;
    Mediation().ViewRevenuePaid(AdFormat::Banner, info);
    // Calling back() on an empty vector is undefined, so the test stops here when nothing was
    // recorded.
    ASSERT_FALSE(ImpressionRevenues().empty());
    EXPECT_EQ(ImpressionRevenues().back(), "0.004") << network;
  }
  const auto& events = services.log->AnalyticsEvents();
  // The first match is the zero-revenue impression, since the load comes before the payment in
  // that pass.
  const auto zero = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "cAdalytics2Imp"; });
  ASSERT_NE(zero, events.end());
  EXPECT_EQ(TextOf(*zero, "precision"), "al_dt_exchange");
  EXPECT_EQ(TextOf(*zero, "adUnitId"), "banner-placement") << "the network's own unit id";
  EXPECT_EQ(State<std::string>(kBanner, "cNetworkAdUnitId"), "banner-placement");
}

TEST_F(AdBannerEvents, ExpandAndCollapseOnlyLeaveTheirBreadcrumbs) {
  Mediation().ViewExpanded(AdFormat::Banner, kBanner);
  Mediation().ViewCollapsed(AdFormat::Banner, kBanner);
  EXPECT_TRUE(HasCrumb(131) && HasCrumb(132));
  // SetUp cleared the record after loading, so empty lists here mean that neither event reports
  // analytics or makes a call to the mediation.
  EXPECT_TRUE(services.log->AnalyticsEvents().empty());
  EXPECT_TRUE(Mediation().calls.empty());
}

}  // namespace
}  // namespace AdHelperTests
