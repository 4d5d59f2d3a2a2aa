// The banner's header bid: the banner shows at the bid's answer (a response or an error), or
// after the bounded wait when none comes; a newer request or hiding the banner drops the
// older bid's answer.
#include "zub-sdk/AdHelperBannersTestKit.h"

namespace AdHelperTests {
namespace {

using Strings = std::vector<std::string>;

class AdBannerBid : public AdViewFixture {
 protected:
  void SetUp() override {
    AdViewFixture::SetUp();
    // Both settings are needed for a bid: with the switch off, or no slot for the unit, the banner
    // shows at once.
    profile->useAps = true;
    profile->apsFromAl.Set(kBanner, std::string("slot-banner"));
  }
  size_t Shows() const { return ViewCalls("ShowAdView").size(); }
  // The local extra parameters attached to the banner, as "name=value".
  Strings Attached() const {
    Strings attached;
    // The bid's result reaches the banner as a local extra parameter; calls for other formats are
    // left out.
    for (const auto& call : ads.mediation->Of("SetLocalExtraParameter"))
      if (call.format == AdFormat::Banner) attached.push_back(call.name + "=" + call.value);
    return attached;
  }
};

TEST_F(AdBannerBid, ARequestAsksABannerBidForTheUnitsSlotAndWaitsForIt) {
  helper->RestartBanners(false);
  ASSERT_EQ(Bidding().requests.size(), 1u);
  const auto& request = Bidding().requests[0];
  EXPECT_TRUE(request.banner);
  EXPECT_EQ(request.slotId, "slot-banner");
  EXPECT_EQ(request.width, 320);
  EXPECT_EQ(request.height, 50);
  EXPECT_EQ(Shows(), 0u) << "the banner waits for its bid";
  // Auto refresh starts and the delegate fires with the request itself; the bid holds back just
  // ShowAdView.
  EXPECT_EQ(ViewCalls("StartAdViewAutoRefresh"), Strings{kBanner});
  EXPECT_EQ(delegates.Names(), Strings{"bannerCreated"});
}

// How the bid ends -> what is attached to the banner before it shows.
struct BidEnd {
  const char* name;
  enum { Answered, Failed, NeverAnswered } how;
  std::string attached;
};
void PrintTo(const BidEnd& c, std::ostream* os) { *os << c.name; }

class AdBannerBidEnd : public AdBannerBid, public ::testing::WithParamInterface<BidEnd> {};

TEST_P(AdBannerBidEnd, TheBannerShowsOnceWithWhatTheBidBrought) {
  helper->RestartBanners(false);
  // A second passes before the bid ends, to show that the wait holds over several frames.
  // NeverAnswered then runs the full 5 s on top, 6 s in total.
  Frames(1);
  EXPECT_EQ(Shows(), 0u);
  switch (GetParam().how) {
    case BidEnd::Answered: Bidding().AnswerBid(0, "bid-response"); break;
    case BidEnd::Failed: Bidding().FailBid(0, "NO_BID", "no bid for this slot"); break;
    case BidEnd::NeverAnswered: Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS); break;
  }
  EXPECT_EQ(Attached(), Strings{GetParam().attached});
  EXPECT_EQ(ViewCalls("ShowAdView"), Strings{kBanner});
  EXPECT_EQ(helper->RunningRoutineCount(), 1u) << "only the banner timer: the bid's wait ended";

  // Whatever comes later for this bid changes nothing.
  Bidding().AnswerBid(0, "late-response");
  // Longer than the whole wait: a timeout left running would attach a second parameter or show the
  // banner again.
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 1);
  EXPECT_EQ(Attached().size(), 1u);
  EXPECT_EQ(Shows(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AdBannerBidEnd,
    ::testing::Values(BidEnd{"Answered", BidEnd::Answered, "amazon_ad_response=bid-response"},
                      BidEnd{"Failed", BidEnd::Failed, "amazon_ad_error=NO_BID: no bid for this slot"},
                      BidEnd{"NeverAnswered", BidEnd::NeverAnswered, "amazon_ad_error=TIMEOUT: no answer within 5 s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdBannerBid, ANewerRequestDropsTheOlderBidsAnswer) {
  helper->RestartBanners(true);
  helper->RestartBanners(true);
  ASSERT_EQ(Bidding().requests.size(), 2u);
  // The second request put bid 0 out of date, so its answer neither attaches a parameter nor shows
  // the banner, though bid 1 is still open.
  Bidding().AnswerBid(0, "old-response");
  EXPECT_EQ(Shows(), 0u);
  EXPECT_TRUE(Attached().empty());
  Bidding().AnswerBid(1, "new-response");
  EXPECT_EQ(Attached(), Strings{"amazon_ad_response=new-response"});
  EXPECT_EQ(Shows(), 1u);
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 1);
  EXPECT_EQ(Shows(), 1u) << "the older request's wait went with it";
}

TEST_F(AdBannerBid, AHiddenBannerIsNotShownAgainByItsBid) {
  helper->RestartBanners(false);
  // Hiding gives up the open bid. Both ways it could end are then tried: an answer, and the end of
  // the wait.
  helper->HideBannerStopRefresh();
  Bidding().AnswerBid(0, "bid-response");
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 1);
  EXPECT_EQ(Shows(), 0u);
}

TEST_F(AdBannerBid, TheReturnAsksAFreshBidAndGivesUpTheOneWhoseWaitTheFocusLossStopped) {
  helper->RestartBanners(false);
  // Losing focus stops the first bid's wait, so its timeout can no longer show the banner; the
  // return has to ask again.
  helper->HandleOnApplicationFocusFalse();
  helper->HandleOnApplicationFocusTrue();
  ASSERT_EQ(Bidding().requests.size(), 2u);
  Bidding().AnswerBid(0, "old-response");
  EXPECT_EQ(Shows(), 0u) << "the stopped bid's answer is dropped";
  // The wait starts anew at the return: 5.5 s go past it, and the single parameter attached is the
  // new bid's timeout.
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 0.5);
  EXPECT_EQ(Shows(), 1u);
  EXPECT_EQ(Attached(), Strings{"amazon_ad_error=TIMEOUT: no answer within 5 s"});
}

TEST_F(AdBannerBid, ARequestRefusedAtTheReturnShowsNoBanner) {
  helper->RestartBanners(false);
  // The clock is in milliseconds: with the focus loss stamped now, the return below comes 20 s
  // later.
  ZUB::Helpers::ZUBAnalytics::Shared().Data.latestFocusFalseTimestamp = now;
  helper->HandleOnApplicationFocusFalse();
  AdsMode(ZUB::Helpers::ZUBDebug::AdsMode::ForceOff);  // set while away
  now += 20'000;
  helper->HandleOnApplicationFocusTrue();
  EXPECT_EQ(Bidding().requests.size(), 1u) << "the return's request is refused";
  Frames(ZUBAdHelper::APS_BID_TIMEOUT_SECONDS + 1);
  // The old bid is answered after the full wait has passed as well, so neither its timeout nor its
  // answer may bring up a banner once the return's request was refused.
  Bidding().AnswerBid(0, "old-response");
  Frames(1);
  EXPECT_EQ(Shows(), 0u);
  EXPECT_TRUE(Attached().empty());
}

TEST_F(AdBannerBid, ABannerWithoutASlotShowsAtOnceWithoutABid) {
  // Header bidding stays on but no unit has a slot, so there is no bid to wait for.
  profile->apsFromAl = {};
  helper->RestartBanners(false);
  EXPECT_TRUE(Bidding().requests.empty());
  EXPECT_EQ(Shows(), 1u);
  EXPECT_EQ(LogsMentioning("has no header-bidding slot"), 1);
}

TEST_F(AdBannerBid, WithoutHeaderBiddingTheBannerShowsAtOnce) {
  // The slot is still set, so the switch alone decides.
  profile->useAps = false;
  helper->RestartBanners(false);
  EXPECT_TRUE(Bidding().requests.empty());
  EXPECT_EQ(Shows(), 1u);
  EXPECT_TRUE(Attached().empty());
}

}  // namespace
}  // namespace AdHelperTests
