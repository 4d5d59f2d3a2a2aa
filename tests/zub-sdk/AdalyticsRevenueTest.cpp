// The lifetime impression-level revenue, its milestone events and the impression event.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdalyticsTestKit.h"

namespace AdalyticsTests {
namespace {

using ZUB::Decimal;
using AnalyticsValue = decltype(Services::AnalyticsParameter::value);

// The text has to parse as a decimal, because the result is dereferenced unconditionally. Amounts
// are given as text so that no binary rounding happens before the service sees them.
Decimal Dec(const char* text) { return *ZUB::DecimalFromText(text); }

// The four fields become the cWaterfall text in the order waterfall name, test name, ad unit, dsp,
// here "Default-B-unit-7-dsp". The event's adUnitId comes from the separate adId argument, so
// "net-1" and "unit-7" differ to tell the two apart.
Services::AdInfo Info() {
  Services::AdInfo info;
  info.adUnitIdentifier = "unit-7";
  info.waterfallName = "Default";
  info.waterfallTestName = "B";
  info.dspName = "dsp";
  return info;
}

class AdalyticsRevenue : public AdalyticsFixture {
 protected:
  void Impression(const char* revenue, const std::optional<std::string>& adId = "net-1") {
    Service().Adalytics2Imp(adId, Dec(revenue), "exact", "USD", Info());
  }
  // Picks the milestones out of everything sent so far, in sending order. Duplicates stay in the
  // list, so a milestone sent twice fails the comparison.
  Names MilestonesSent() const {
    Names milestones;
    for (const std::string& name : AnalyticsNames())
      if (name.starts_with("cLTILRD")) milestones.push_back(name);
    return milestones;
  }
};

// sentAfter needs one entry per revenue, since the test reads both lists with the same index.
struct RevenueCase {
  const char* name;
  std::vector<const char*> revenues;
  // Milestones sent after each impression, in total.
  std::vector<Names> sentAfter;
};
void PrintTo(const RevenueCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsMilestones : public AdalyticsRevenue, public ::testing::WithParamInterface<RevenueCase> {};

TEST_P(AdalyticsMilestones, EachMilestoneIsSentOnceWhenTheDecimalTotalReachesIt) {
  // One launch serves the whole sequence, so the total builds up from impression to impression.
  Launch();
  for (std::size_t i = 0; i < GetParam().revenues.size(); ++i) {
    Impression(GetParam().revenues[i]);
    EXPECT_EQ(MilestonesSent(), GetParam().sentAfter[i]) << "after impression " << i + 1;
  }
}

// Ascending order matters, because one large impression must send the milestones it passes from
// lowest to highest. The digits act as cents in the cases below: a total of 0.05 sends 0001c and
// 0005c.
const Names kAllNine = {"cLTILRD0001c", "cLTILRD0005c", "cLTILRD0010c", "cLTILRD0050c", "cLTILRD0100c",
                        "cLTILRD0200c", "cLTILRD0500c", "cLTILRD1000c", "cLTILRD2000c"};

// Reaching a threshold exactly is enough. In ExactThresholds the totals run 0.05, 0.10 and 2.00,
// so the last impression adds 0050c, 0100c and 0200c together. In the final case the total ends at
// 0.009, just short of the first milestone.
INSTANTIATE_TEST_SUITE_P(
    Totals, AdalyticsMilestones,
    ::testing::Values(
        RevenueCase{"ThreeOfFourTenthsOfACent", {"0.004", "0.004", "0.004"}, {{}, {}, {"cLTILRD0001c"}}},
        // Ten binary 0.001s add up to less than 0.01; ten decimal ones are exactly 0.01.
        RevenueCase{"TenTenthsOfACent",
                    std::vector<const char*>(10, "0.001"),
                    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {"cLTILRD0001c"}}},
        RevenueCase{"ZeroToTwentyFive", {"25"}, {kAllNine}},
        RevenueCase{"ExactThresholds", {"0.05", "0.05", "1.9"}, {{"cLTILRD0001c", "cLTILRD0005c"},
                                                                {"cLTILRD0001c", "cLTILRD0005c", "cLTILRD0010c"},
                                                                {"cLTILRD0001c", "cLTILRD0005c", "cLTILRD0010c",
                                                                 "cLTILRD0050c", "cLTILRD0100c", "cLTILRD0200c"}}},
        RevenueCase{"ZeroAndNegativeChangeNothing", {"0", "-5", "0.009", "0"}, {{}, {}, {}, {}}}));

TEST_F(AdalyticsRevenue, ZeroOrNegativeRevenueKeepsTheTotalButTheImpressionIsStillSent) {
  // The total is written straight into the record, so no milestone events from building it up mix
  // with the names checked below.
  Launch().Data.cLTImpLevRev = Dec("0.25");
  Impression("0");
  Impression("-1.5");
  EXPECT_EQ(Service().Data.cLTImpLevRev, Dec("0.25"));
  // A total of 0.25 is already past several thresholds, yet impressions that add nothing send no
  // milestone.
  EXPECT_EQ(AnalyticsNames(), (Names{"cAdalytics2Imp", "cAdalytics2Imp"}));
  ASSERT_EQ(AttributionNames(), (Names{"cAdalytics2Imp", "cAdalytics2Imp"}));
  // The negative amount is kept out of the total but still reported unchanged in the event.
  EXPECT_EQ(TextOf(AttributionEvents()[1], "rev"), "-1.5");
}

TEST_F(AdalyticsRevenue, TheTotalIsExactAndSurvivesARelaunch) {
  Launch();
  for (int i = 0; i < 3; ++i) Impression("0.004");
  EXPECT_EQ(Service().Data.cLTImpLevRev, Dec("0.012"));
  // Relaunch saves the record itself before it drops the process state, so the next Launch has to
  // read the total back from the store.
  Relaunch();
  EXPECT_EQ(Launch().Data.cLTImpLevRev, Dec("0.012"));
  EXPECT_EQ(StoredRecord()["cLTImpLevRev"], "0.012");
}

TEST_F(AdalyticsRevenue, TheImpressionEventCarriesTheStandardTheProfilesAndItsOwnParameters) {
  // One key collides with a standard parameter and one is new, which covers both ways of merging.
  profile->adalytics2Params = {{"cLTSeshCount", std::string("profile wins")}, {"cApp", int32_t{3}}};
  Launch();
  Impression("0.0042", "net-1");

  const auto analytics = TestDoubles::Named(AnalyticsEvents(), "cAdalytics2Imp");
  ASSERT_EQ(analytics.size(), 1u);
  const auto& params = analytics[0].analyticsParameters;
  Names keys;
  for (const auto& parameter : params) keys.push_back(parameter.name);
  // Standard parameters first (one written over in place), then the profile's new one, then
  // the event's own.
  ASSERT_GE(keys.size(), 7u);
  EXPECT_EQ(keys.front(), "cDaysSinceInstall");
  // The size check above keeps this step back of six entries inside the list and leaves at least
  // one standard parameter in front of them.
  EXPECT_EQ(Names(keys.end() - 6, keys.end()), (Names{"cApp", "adUnitId", "rev", "cWaterfall", "precision", "currency"}));
  ASSERT_NE(analytics[0].Param("cLTSeshCount"), nullptr);
  ASSERT_NE(analytics[0].Param("rev"), nullptr);
  EXPECT_EQ(analytics[0].Param("cLTSeshCount")->value, AnalyticsValue{std::string("profile wins")});
  EXPECT_EQ(analytics[0].Param("rev")->value, AnalyticsValue{std::string("0.0042")}) << "a decimal is text";

  const TestDoubles::ServiceCall attribution = OnlyAttribution("cAdalytics2Imp");
  EXPECT_EQ(TextOf(attribution, "adUnitId"), "net-1");
  EXPECT_EQ(TextOf(attribution, "rev"), "0.0042");
  EXPECT_EQ(TextOf(attribution, "cWaterfall"), "Default-B-unit-7-dsp");
  EXPECT_EQ(TextOf(attribution, "precision"), "exact");
  EXPECT_EQ(TextOf(attribution, "currency"), "USD");
  EXPECT_EQ(TextOf(attribution, "cApp"), "3");
}

TEST_F(AdalyticsRevenue, AnAbsentIdIsZubNullAndEmptyPrecisionOrCurrencyIsLeftOut) {
  // A missing id and empty texts are treated differently: the id gets a placeholder, while
  // precision and currency are dropped. Four empty waterfall parts still leave their three
  // separators, "---".
  Launch().Adalytics2Imp(std::nullopt, Dec("0.001"), "", "", Services::AdInfo{});
  const TestDoubles::ServiceCall attribution = OnlyAttribution("cAdalytics2Imp");
  EXPECT_EQ(TextOf(attribution, "adUnitId"), "zub_null");
  EXPECT_EQ(TextOf(attribution, "cWaterfall"), "---");
  EXPECT_EQ(attribution.Text("precision"), nullptr);
  EXPECT_EQ(attribution.Text("currency"), nullptr);
}

TEST_F(AdalyticsRevenue, WithAdalyticsOffTheRevenueStillCountsButNoImpressionEventIsSent) {
  profile->sendAdalytics2 = false;
  profile->adalytics2SamplePcnt = 0;  // impressions are never sampled: this must not matter
  Launch();
  Impression("0.02");
  EXPECT_EQ(Service().Data.cLTImpLevRev, Dec("0.02"));
  // The switch holds back the impression event alone. The total of 0.02 has passed 0.01, so its
  // milestone still goes out.
  EXPECT_EQ(AnalyticsNames(), Names{"cLTILRD0001c"});
}

TEST_F(AdalyticsRevenue, ImpressionsAreSentWhenTheInstallIsSampledOut) {
  profile->adalytics2SamplePcnt = 10;
  // A draw of 11 against 10 percent samples the install out, whereas the fixture's default draw of
  // 100 against 100 percent samples it in.
  ScriptDraws({11, 11});
  ZUBAdalytics& service = Launch();
  ASSERT_FALSE(service.Data.sendAllAdalytics2Events);
  // Zero revenue keeps milestones out of the list, so the impression is the sole expected name.
  Impression("0");
  EXPECT_EQ(AnalyticsNames(), Names{"cAdalytics2Imp"});
}

TEST_F(AdalyticsRevenue, TheImpressionIsLoggedWithItsParameters) {
  SetDevMode(true);
  Launch();
  Impression("0");
  EXPECT_EQ(DebugLinesHolding("[ZUBAdalytics.cpp] - Adalytics 2.0 cAdalytics2Imp with ID: net-1 params: \n{"), 1) << AllDebugLines();
  // The closing brace is part of the searched text, which pins these three as the last parameters
  // logged.
  EXPECT_EQ(1, DebugLinesHolding(R"("cWaterfall":"Default-B-unit-7-dsp","precision":"exact","currency":"USD"})")) << AllDebugLines();
}

}  // namespace
}  // namespace AdalyticsTests
