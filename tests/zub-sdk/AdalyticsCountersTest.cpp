// The general counters: both maps, the first-ever events of each ad type, and what is refused.
#include <gtest/gtest.h>

#include "AdalyticsTestKit.h"

namespace AdalyticsTests {
namespace {

// Adds nothing to the shared fixture but gives these tests their own suite name.
class AdalyticsCounters : public AdalyticsFixture {};

TEST_F(AdalyticsCounters, EachEventCountsInTheSessionAndTheLifetimeMapsAndIsLogged) {
  SetDevMode(true);
  ZUBAdalytics& service = Launch();
  service.Data.adSessionGeneralData = {};  // a new session
  // The lifetime count starts at 4 and the session's at nothing, so the results differ and a
  // mix-up of the two maps would show.
  service.Data.adLTGeneralData = {{"full", {{"req", 4}}}};
  service.LogGeneralAdDataEvent("req", "full");
  service.LogGeneralAdDataEvent("req", "full");
  service.LogGeneralAdDataEvent("load", "banner");

  // Two "req" calls give 0 + 2 = 2 for the session and 4 + 2 = 6 for the lifetime. The banner type
  // had no entry in either map and starts at 1 in both.
  const ZUBAdalytics::GeneralData session = {{"banner", {{"load", 1}}}, {"full", {{"req", 2}}}};
  const ZUBAdalytics::GeneralData lifetime = {{"banner", {{"load", 1}}}, {"full", {{"req", 6}}}};
  EXPECT_EQ(service.Data.adSessionGeneralData, session);
  EXPECT_EQ(service.Data.adLTGeneralData, lifetime);
  // This is the line of the third call, printed after counting: it already holds the banner's 1
  // and both earlier requests.
  EXPECT_EQ(DebugLinesExactly("[ZUBAdalytics.cpp] - logged general ad event banner load. adSessionGeneralData: "
                             R"({"banner":{"load":1},"full":{"req":2}})"),
            1)
      << AllDebugLines();
  // The text is built from the lifetime map, hence 6 and not 2. A type without counts gives the
  // text "null", not an empty object.
  EXPECT_EQ(service.LifetimeStatsText("full"), R"({"req":6})");
  EXPECT_EQ(service.LifetimeStatsText("rewarded"), "null");
}

// The type stands first here, while LogGeneralAdDataEvent takes the event first and RefusedCase
// also lists it first. Mind the order when adding cases.
struct FirstCase {
  const char* adType;
  const char* adEvent;
  Names sent;  // by the first of two calls; the second sends nothing
};
// GoogleTest finds this by argument-dependent lookup and uses it to name the case in failure
// messages, so it must stay in the struct's namespace.
void PrintTo(const FirstCase& c, std::ostream* os) { *os << c.adType << "/" << c.adEvent; }

class AdalyticsFirstEvents : public AdalyticsFixture, public ::testing::WithParamInterface<FirstCase> {};

TEST_P(AdalyticsFirstEvents, TheFirstEverEventOfATypeSendsItsEventsOnce) {
  ZUBAdalytics& service = Launch();
  service.LogGeneralAdDataEvent(GetParam().adEvent, GetParam().adType);
  EXPECT_EQ(AnalyticsNames(), GetParam().sent);
  EXPECT_EQ(AttributionNames(), GetParam().sent);
  // The lifetime count goes from 1 to 2, so this is no longer a first and the list of sent names
  // must not grow.
  service.LogGeneralAdDataEvent(GetParam().adEvent, GetParam().adType);
  EXPECT_EQ(AnalyticsNames(), GetParam().sent);
}

// Impressions of full, rewarded and banner ads send two events, while a native impression and the
// clicks send one. The cases with empty lists are valid events that get counted but have no
// first-ever event.
INSTANTIATE_TEST_SUITE_P(
    Types, AdalyticsFirstEvents,
    ::testing::Values(FirstCase{"full", "imp", {"cAdInterstitialImpressionFirst", "cFOVAdInterstitialImp"}},
                      FirstCase{"full", "click", {"cAdInterstitialClickedFirst"}},
                      FirstCase{"rewarded", "imp", {"cAdRewardedImpressionFirst", "cFOVAdRewardedImp"}},
                      FirstCase{"rewarded", "click", {"cAdRewardedClickedFirst"}},
                      FirstCase{"banner", "imp", {"cAdBannerImpressionFirst", "cFOVAdBannerImp"}},
                      FirstCase{"banner", "click", {"cAdBannerClickedFirst"}},
                      FirstCase{"native", "imp", {"cAdNativeImpressionFirst"}},
                      FirstCase{"native", "click", {"cAdNativeClickedFirst"}},
                      FirstCase{"full", "req", {}}, FirstCase{"rewarded", "rew", {}},
                      FirstCase{"banner", "load", {}}, FirstCase{"full", "fail", {}}));

TEST_F(AdalyticsCounters, PerVersionEventsAreOnlyAttemptedOnTheLifetimeFirstImpression) {
  Launch().LogGeneralAdDataEvent("imp", "full");
  // An update: the version code changes, the lifetime counts stay.
  Relaunch();
  // Changed between the two launches, so the next Launch starts as the new version with the old
  // record.
  Engine::AppInfo::SetIdentity("1.1.0", 11, "com.zub.test");
  // The lifetime count for this type is already 1 and becomes 2, so nothing is sent although the
  // version is new.
  Launch().LogGeneralAdDataEvent("imp", "full");
  // Rewarded has no lifetime count yet, so both of its events go out under the new version.
  Service().LogGeneralAdDataEvent("imp", "rewarded");
  // The list spans both launches: two names from the first, two from the rewarded impression in
  // the second.
  EXPECT_EQ(AnalyticsNames(),
            (Names{"cAdInterstitialImpressionFirst", "cFOVAdInterstitialImp", "cAdRewardedImpressionFirst",
                   "cFOVAdRewardedImp"}));
  EXPECT_EQ(Service().Data.adLTGeneralData["full"]["imp"], 2);
}

struct RefusedCase {
  const char* adEvent;
  const char* adType;
  const char* line;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << "'" << c.adEvent << "'/'" << c.adType << "'"; }

class AdalyticsRefused : public AdalyticsFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AdalyticsRefused, AnUnknownEventOrTypeIsLoggedAndCountsNothing) {
  SetDevMode(true);
  ZUBAdalytics& service = Launch();
  service.LogGeneralAdDataEvent(GetParam().adEvent, GetParam().adType);
  // The maps must be wholly empty: even a type entry without counts would fail here, so refusal
  // has to come before any insertion.
  EXPECT_TRUE(service.Data.adSessionGeneralData.empty());
  EXPECT_TRUE(service.Data.adLTGeneralData.empty());
  EXPECT_TRUE(services.log->calls.empty());
  EXPECT_EQ(DebugLinesExactly(std::string("[ZUBAdalytics.cpp] - ") + GetParam().line), 1) << AllDebugLines();
}

// Compared as whole lines after the test adds the file prefix, so a change of wording in the
// service must be repeated here.
constexpr const char* kUnknownEvent = "ERROR EXCEPTION: Attempting to log an unknown event to ad analytics. Fix this!";
constexpr const char* kUnknownType = "ERROR EXCEPTION: Attempting to log an unknown ad type to ad analytics. Fix this!";

// Names are matched exactly, so "IMP" is unknown and so is the type "interstitial", which is
// called "full" here. "comp" is refused too, although Adalytics2NonImpEvent accepts it. In the
// last case both are wrong and the event's message is expected, which fixes the order of the two
// checks.
INSTANTIATE_TEST_SUITE_P(Inputs, AdalyticsRefused,
                         ::testing::Values(RefusedCase{"show", "full", kUnknownEvent},
                                           RefusedCase{"comp", "rewarded", kUnknownEvent},
                                           RefusedCase{"", "banner", kUnknownEvent},
                                           RefusedCase{"IMP", "full", kUnknownEvent},
                                           RefusedCase{"imp", "mrec", kUnknownType},
                                           RefusedCase{"click", "interstitial", kUnknownType},
                                           RefusedCase{"imp", "", kUnknownType},
                                           RefusedCase{"bogus", "mrec", kUnknownEvent}));

}  // namespace
}  // namespace AdalyticsTests
