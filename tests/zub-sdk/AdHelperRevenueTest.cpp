// Revenue reports and the network unit ids they carry.
#include <cmath>
#include <limits>

#include "zub-sdk/AdHelperTestKit.h"

namespace AdHelperTests {
namespace {

// Checks that reported revenues add up as exact decimals, that a revenue which is not a finite
// number becomes an exception event, and which id an ad gets for its network. The revenue tests
// raise a report through the mediation double or call the helper directly, then read the total
// kept by the ZUBAdalytics singleton, the service log and the breadcrumbs. The unit id tests touch
// none of that and only compare a returned string.
class AdRevenue : public AdHelperFixture {};

TEST_F(AdRevenue, ARevenueArrivesAsTheDecimalAPersonReads) {
  StartAds();
  auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Interstitial, kInter);
  info.revenue = 0.15;
  Mediation().RevenuePaid(AdFormat::Interstitial, info);
  Mediation().RevenuePaid(AdFormat::Interstitial, info);
  // The expected total is built from text, so two reports of 0.15 must give exactly 0.3; a binary
  // rounding error carried over from the double would break the equality.
  EXPECT_EQ(ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev, ZUB::Decimal("0.3"));
  const auto names = AnalyticsNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "cAdalytics2Imp"), 2);
  EXPECT_TRUE(HasCrumb(167));
  EXPECT_FALSE(HasCrumb(168));
}

TEST_F(AdRevenue, AnUnreadableRevenueBecomesTheExceptionEventWithItsDetailsCut) {
  StartAds();
  const std::string longUnit(150, 'u');
  for (double revenue : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // Cleared on each pass, so the single event expected below belongs to this value and not to
    // the one before.
    services.log->calls.clear();
    auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Rewarded, longUnit);
    info.revenue = revenue;
    helper->ALOnRevenuePaid(longUnit, info);
    const auto events = services.log->AnalyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "cALILRDException");
    const auto* details = events[0].Param("cDetails");
    ASSERT_NE(details, nullptr);
    const std::string text = std::get<std::string>(details->value);
    // The unit alone has 150 characters, so a length of exactly 100 proves a cut, and the prefix
    // checked next proves that the start of the text is what stays.
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.rfind("the revenue of uuu", 0), 0u);
    ASSERT_EQ(services.log->AttributionEvents().size(), 1u);
    EXPECT_EQ(services.log->AttributionEvents()[0].name, "cALILRDException");
  }
  EXPECT_EQ(ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev, ZUB::Decimal(0));
  EXPECT_TRUE(HasCrumb(168));
}

struct Network {
  const char* label;
  std::string networkName;
  std::string unit;
  std::string expected;
};

class NetworkUnitId : public AdHelperFixture, public ::testing::WithParamInterface<Network> {};

TEST_P(NetworkUnitId, NamesTheAdAsItsNetworkKnowsIt) {
  // Only kInter has a slot. The Amazon row with kInter therefore gives "slot-a", while the one
  // with kOnResume falls back to the network placement.
  profile->apsFromAl.Set(kInter, std::string("slot-a"));
  const auto info = TestDoubles::RecordingAdMediation::Info(AdFormat::Interstitial, GetParam().unit,
                                                          GetParam().networkName, "net-placement");
  EXPECT_EQ(helper->NetworkAdUnitIdFromMaxAdInfo(info), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, NetworkUnitId,
    ::testing::Values(Network{"AmazonWithSlot", "APS Amazon_Marketplace", kInter, "slot-a"},
                      Network{"AmazonWithoutSlot", "amazon_marketplace", kOnResume, "net-placement"},
                      Network{"AppLovin", "AppLovin Bidding", kInter, kInter},
                      Network{"Custom", "ZUBCustomAds", kInter, "ZUBAppLovinCustomAd-INTER-net-placement"},
                      Network{"Other", "Unity", kInter, "net-placement"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace AdHelperTests
