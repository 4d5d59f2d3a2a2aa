// The sampled non-impression events and the placement state events.
#include <gtest/gtest.h>

#include "AdalyticsTestKit.h"

namespace AdalyticsTests {
namespace {

// For the tests without parameters; the suites with parameters below have classes of their own.
class AdalyticsEvents : public AdalyticsFixture {};

// --- non-impression events

struct NonImpCase {
  const char* adEvent;
  const char* eventName;
};
void PrintTo(const NonImpCase& c, std::ostream* os) { *os << c.adEvent; }

class AdalyticsNonImp : public AdalyticsFixture, public ::testing::WithParamInterface<NonImpCase> {};

TEST_P(AdalyticsNonImp, EachKnownEventGoesToBothServicesUnderItsName) {
  // One parameter from the profile is enough to show that its values travel with the event, next
  // to the unit id and the standard ones.
  profile->adalytics2Params = {{"cApp", std::string("x")}};
  Launch().Adalytics2NonImpEvent(GetParam().adEvent, "net-2");
  // Comparing the whole list also proves that nothing else was sent.
  EXPECT_EQ(AnalyticsNames(), Names{GetParam().eventName});
  const TestDoubles::ServiceCall sent = OnlyAttribution(GetParam().eventName);
  EXPECT_EQ(TextOf(sent, "adUnitId"), "net-2");
  EXPECT_EQ(TextOf(sent, "cApp"), "x");
  EXPECT_NE(sent.Text("cDaysSinceInstall"), nullptr) << "standard parameters first";
}

// These are the accepted names. "imp" and "rew" are absent because this method refuses them, which
// is tested further down.
INSTANTIATE_TEST_SUITE_P(Events, AdalyticsNonImp,
                         ::testing::Values(NonImpCase{"req", "cAdalytics2Req"}, NonImpCase{"load", "cAdalytics2Load"},
                                           NonImpCase{"fail", "cAdalytics2Fail"}, NonImpCase{"comp", "cAdalytics2Comp"},
                                           NonImpCase{"click", "cAdalytics2Click"},
                                           NonImpCase{"aps_req", "cAdalytics2APSReq"},
                                           NonImpCase{"aps_bid", "cAdalytics2APSBid"},
                                           NonImpCase{"aps_no_bid", "cAdalytics2APSNoBid"}));

struct SampledCase {
  const char* name;
  // The profile's switch for all of these events. The next field, sampledIn, is the flag kept in
  // the saved record.
  bool sendAdalytics2;
  bool sampledIn;
  Names sentOfClickThenReq;
};
void PrintTo(const SampledCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsNonImpSampling : public AdalyticsFixture, public ::testing::WithParamInterface<SampledCase> {};

TEST_P(AdalyticsNonImpSampling, ClicksAreNeverSampledAwayButTheSwitchStopsAll) {
  profile->sendAdalytics2 = GetParam().sendAdalytics2;
  ZUBAdalytics& service = Launch();
  // Overwrites what the draw at launch decided, so the outcome depends on the case alone.
  service.Data.sendAllAdalytics2Events = GetParam().sampledIn;
  service.Adalytics2NonImpEvent("click", "net-2");
  service.Adalytics2NonImpEvent("req", "net-2");
  EXPECT_EQ(AnalyticsNames(), GetParam().sentOfClickThenReq);
  EXPECT_EQ(AttributionNames(), GetParam().sentOfClickThenReq);
}

// Sampled out, the click still goes and "req" is dropped. With the switch off even the click stays
// back although the install is sampled in, so the switch ranks above the sampling.
INSTANTIATE_TEST_SUITE_P(Switches, AdalyticsNonImpSampling,
                         ::testing::Values(SampledCase{"SampledIn", true, true, {"cAdalytics2Click", "cAdalytics2Req"}},
                                           SampledCase{"SampledOut", true, false, {"cAdalytics2Click"}},
                                           SampledCase{"AdalyticsOff", false, true, {}}));

TEST_F(AdalyticsEvents, NonImpressionEventsRefuseUnknownNamesAndSendZubNullForAMissingId) {
  SetDevMode(true);
  ZUBAdalytics& service = Launch();
  // Both names are known elsewhere but not to this method. Each call logs the same line, hence the
  // count of 2 below.
  service.Adalytics2NonImpEvent("imp", "net-2");
  service.Adalytics2NonImpEvent("rew", "net-2");
  EXPECT_TRUE(AttributionEvents().empty());
  EXPECT_EQ(DebugLinesExactly("[ZUBAdalyticsEvents.cpp] - ERROR EXCEPTION: Attempting to log an unknown event to ad "
                             "analytics 2.0. Fix this!"),
            2)
      << AllDebugLines();

  // An absent id and an empty one must end the same way, as "zub_null" in the event.
  service.Adalytics2NonImpEvent("load", std::nullopt);
  service.Adalytics2NonImpEvent("fail", "");
  const auto sent = AttributionEvents();
  // Nothing precedes these two names, so the refused calls above sent nothing.
  ASSERT_EQ(TestDoubles::NamesOf(sent), (Names{"cAdalytics2Load", "cAdalytics2Fail"}));
  EXPECT_EQ(TextOf(sent[0], "adUnitId"), "zub_null");
  EXPECT_EQ(TextOf(sent[1], "adUnitId"), "zub_null");
  // The debug line shows the id as it was given, not the "zub_null" that was sent, which is why
  // nothing stands between the two spaces after "ID:".
  EXPECT_EQ(DebugLinesHolding("[ZUBAdalyticsEvents.cpp] - Adalytics 2.0 cAdalytics2Load with ID:  params: {"), 1) << AllDebugLines();
}

// --- placement state events

class AdalyticsState : public AdalyticsFixture {
 protected:
  // The base set-up has to come first, as Launch relies on it. The service then runs before the
  // test body starts, so profile values set in these tests must be read when an event is sent, not
  // at launch.
  void SetUp() override {
    AdalyticsFixture::SetUp();
    Launch();
  }
  TestDoubles::ServiceCall SendState(const std::string& eventName, const std::string& unit = "test-banner") {
    // Clears earlier calls so that the checks below see this event alone. The counters live in the
    // service's record and are not reset, so they go on growing from one SendState to the next.
    services.log->calls.clear();
    Service().SendAdStateEvent(eventName, unit);
    EXPECT_TRUE(AnalyticsEvents().empty()) << "state events go to the attribution service only";
    return OnlyAttribution(eventName);
  }
  // Fixes the order in which the tests list the four values: should-show for session and lifetime,
  // then did-show for session and lifetime. The values are text, as sent.
  static Names Counters(const TestDoubles::ServiceCall& call) {
    Names values;
    for (const char* name : {"cSeshAdShouldShow", "cLTAdShouldShow", "cSeshAdDidShow", "cLTAdDidShow"})
      values.push_back(TextOf(call, name));
    return values;
  }
};

struct FirstStateCase {
  const char* eventName;
  Names counters;  // sesh should, LT should, sesh did, LT did
};
void PrintTo(const FirstStateCase& c, std::ostream* os) { *os << c.eventName; }

class AdalyticsFirstState : public AdalyticsState, public ::testing::WithParamInterface<FirstStateCase> {};

TEST_P(AdalyticsFirstState, APlacementNeverShownReportsZeroesExceptTheOneCounted) {
  // A unit without an entry in the placement data, so every counter starts from nothing.
  const TestDoubles::ServiceCall sent = SendState(GetParam().eventName, "never-shown-unit");
  EXPECT_EQ(Counters(sent), GetParam().counters);
}

// Two events count, and each raises its session and its lifetime counter. The value sent already
// includes the event itself, so the first one reports 1, not 0. The other three just report the
// counters.
INSTANTIATE_TEST_SUITE_P(Events, AdalyticsFirstState,
                         ::testing::Values(FirstStateCase{"cAdShouldShow", {"1", "1", "0", "0"}},
                                           FirstStateCase{"cAdDidShow", {"0", "0", "1", "1"}},
                                           FirstStateCase{"cAdDidShow2Sec", {"0", "0", "0", "0"}},
                                           FirstStateCase{"cAdClicked", {"0", "0", "0", "0"}},
                                           FirstStateCase{"cAdClosed", {"0", "0", "0", "0"}}));

TEST_F(AdalyticsState, CountsGrowPerPlacementAndANewEntryHoldsAllFourCounters) {
  SendState("cAdShouldShow");
  SendState("cAdShouldShow");
  // Sent between the others to show that one unit's events leave another's counters alone.
  SendState("cAdDidShow", "other-unit");
  const TestDoubles::ServiceCall sent = SendState("cAdDidShow");
  // Two should-shows and one did-show for test-banner, each counted in the session and in the
  // lifetime.
  EXPECT_EQ(Counters(sent), (Names{"2", "2", "1", "1"}));
  // other-unit got a did-show alone, yet its should-show counters are present with 0: the first
  // counted event creates the whole entry.
  const ZUBAdalytics::PlacementData expected = {
      {"other-unit", {{"cLTAdDidShow", 1}, {"cLTAdShouldShow", 0}, {"cSeshAdDidShow", 1}, {"cSeshAdShouldShow", 0}}},
      {"test-banner", {{"cLTAdDidShow", 1}, {"cLTAdShouldShow", 2}, {"cSeshAdDidShow", 1}, {"cSeshAdShouldShow", 2}}}};
  EXPECT_EQ(Service().Data.adPlacementStateData, expected);
}

TEST_F(AdalyticsState, TheEventCarriesTheProfilesParametersAndThePublicPlacementState) {
  // Each key covers one merge rule. cLTSeshCount is also a standard parameter, and the profile's
  // value replaces it. cShortName is also part of the placement's state, which is added later and
  // does not replace a key already there.
  profile->adStateParams = {{"cLTSeshCount", std::string("profile")}, {"cShortName", std::string("from profile")}};
  SetState("test-banner", "cState", std::string("showing"));
  const TestDoubles::ServiceCall sent = SendState("cAdClicked");

  EXPECT_EQ(TextOf(sent, "cLTSeshCount"), "profile") << "the profile's written over the standard";
  EXPECT_EQ(TextOf(sent, "cShortName"), "from profile") << "a key already present keeps its first value";
  EXPECT_EQ(TextOf(sent, "cMediatorPlacementId"), "test-banner");
  EXPECT_EQ(TextOf(sent, "cState"), "showing");
  EXPECT_EQ(TextOf(sent, "cReqAttemptSinceLastImp"), "-1");
  // Bookkeeping that must not leave the app: keys that begin with an underscore, and the two
  // lifetime statistics texts.
  for (const char* hidden : {"cAdsLTFullStats", "cAdsLTBannerStats", "_lastReqMillis", "_justRegisteredImpression"})
    EXPECT_EQ(sent.Text(hidden), nullptr) << hidden;
}

TEST_F(AdalyticsState, ElapsedSecondsAreDecimalsFromTheStoredTimesOrMinusOne) {
  // The types are spelled out because the state keeps values by type. The times here are 64-bit
  // and the -1 further down is 32-bit, so the service has to read both widths.
  SetState("test-banner", "_lastReqMillis", int64_t{now - 1500});
  SetState("test-banner", "_lastImpStartMillis", int64_t{now - 61'001});
  SetState("test-banner", "_lastPostImpFirstAttemptMillis", int32_t{-1});
  // _lastPostShouldShowFirstAttemptMillis stays -1 from Init.
  const TestDoubles::ServiceCall sent = SendState("cAdShouldShow");
  // The event is sent at `now`, so the gap is 1500 ms, or 1.5 s; 61,001 ms gives 61.001. The
  // fraction is kept and not rounded to whole seconds.
  EXPECT_EQ(TextOf(sent, "cSecSinceLastReq"), "1.5");
  EXPECT_EQ(TextOf(sent, "cSecSinceLastImpStart"), "61.001");
  // A stored -1 means that there is no time yet. It must come out as -1 and not as the time
  // elapsed since that value.
  EXPECT_EQ(TextOf(sent, "cSecSinceLastPostImpFirstAttempt"), "-1");
  EXPECT_EQ(TextOf(sent, "cSecSinceLastPostShouldShowFirstAttempt"), "-1");

  // Without any state for the unit, the elapsed time is still sent as -1, while the placement id
  // is left out altogether.
  const TestDoubles::ServiceCall unknown = SendState("cAdShouldShow", "unit-the-helper-lacks");
  EXPECT_EQ(TextOf(unknown, "cSecSinceLastReq"), "-1");
  EXPECT_EQ(unknown.Text("cMediatorPlacementId"), nullptr);
}

struct GateCase {
  const char* name;
  bool gate;
  const char* mediaSource;
  // The gate goes out as text with a capital letter, "True" or "False", and is compared as such.
  const char* sent;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsGate : public AdalyticsState, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdalyticsGate, TheGateIsTheProfilesOrElseAlwaysShowAds) {
  profile->adGateSatisfied = GetParam().gate;
  // Written after the launch in SetUp, so the service has to look up the media source when it
  // sends the event.
  ZUBSave::SaveString("AF_Attr-mediaSource", GetParam().mediaSource);
  EXPECT_EQ(TextOf(SendState("cAdShouldShow"), "cAdGateSatisfied"), GetParam().sent);
}

// An open profile gate is enough by itself. With the gate closed the media source decides:
// "Organic" gives False, the incentivised one gives True.
INSTANTIATE_TEST_SUITE_P(Gates, AdalyticsGate,
                         ::testing::Values(GateCase{"ProfileOpen", true, "Organic", "True"},
                                           GateCase{"ClosedOrganic", false, "Organic", "False"},
                                           GateCase{"ClosedIncentivised", false, "tapjoy_int", "True"}));

struct StateSwitchCase {
  const char* name;
  bool sendAdState;
  bool sampledIn;
};
void PrintTo(const StateSwitchCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsStateSwitches : public AdalyticsState, public ::testing::WithParamInterface<StateSwitchCase> {};

TEST_P(AdalyticsStateSwitches, EitherSwitchOffSendsAndCountsNothing) {
  profile->sendAdStateAnalytics = GetParam().sendAdState;
  // The record's own flag, overwritten here so that the draw made at launch has no say.
  Service().Data.sendAdStateAnalytics = GetParam().sampledIn;
  Service().SendAdStateEvent("cAdShouldShow", "test-banner");
  Service().SendAdStateFailEvent("cAdErrorLoad", "test-banner", "NO_FILL");
  EXPECT_TRUE(services.log->calls.empty());
  // Not even an entry of zeroes may appear, so the switches must be checked before the counters
  // are touched.
  EXPECT_TRUE(Service().Data.adPlacementStateData.empty());
}

// One switch is off and the other on in each case, which shows that either of them is enough.
INSTANTIATE_TEST_SUITE_P(Switches, AdalyticsStateSwitches,
                         ::testing::Values(StateSwitchCase{"ProfileOff", false, true},
                                           StateSwitchCase{"SampledOut", true, false}));

TEST_F(AdalyticsState, TheFailEventCarriesTheErrorAndTheShortName) {
  SetDevMode(true);
  // Drops whatever the launch in SetUp sent, so the list of names below holds the two fail events
  // alone.
  services.log->calls.clear();
  Service().SendAdStateFailEvent("cAdErrorShow", "test-banner", "NETWORK_ERROR|timeout");
  // The helper has no state for this unit, so its short name is sent as "zub_null" and the event
  // still goes out.
  Service().SendAdStateFailEvent("cAdErrorLoad", "unit-the-helper-lacks", "NO_FILL");
  EXPECT_TRUE(AnalyticsEvents().empty());
  const auto sent = AttributionEvents();
  ASSERT_EQ(TestDoubles::NamesOf(sent), (Names{"cAdErrorShow", "cAdErrorLoad"}));
  EXPECT_EQ(TextOf(sent[0], "cError"), "NETWORK_ERROR|timeout");
  EXPECT_EQ(TextOf(sent[0], "cShortName"), "banner");
  EXPECT_EQ(TextOf(sent[1], "cShortName"), "zub_null");
  EXPECT_EQ(sent[0].Text("cDaysSinceInstall"), nullptr) << "no standard parameters";
  // The whole line is compared, which also proves that the error and the short name are the only
  // parameters.
  EXPECT_EQ(DebugLinesExactly("[ZUBAdalyticsEvents.cpp] - sendAdStateFailEvent: cAdErrorShow params: \n"
                             R"({"cError":"NETWORK_ERROR|timeout","cShortName":"banner"})"),
            1)
      << AllDebugLines();
}

// Ad networks' error texts are outside input: a byte that is not UTF-8 must neither throw
// (the ad helper's display failure clears its show only afterwards) nor be lost to the service.
class AdalyticsBadText : public AdalyticsState, public ::testing::WithParamInterface<bool> {};

TEST_P(AdalyticsBadText, AnErrorTextThatIsNotUtf8IsSentAsItCameAndLoggedReplaced) {
  // The parameter is developer mode. The text must be harmless with the debug line on, when it has
  // to be turned into JSON, and with it off.
  SetDevMode(GetParam());
  services.log->calls.clear();
  // The byte 0xFF cannot occur in UTF-8. The space after it also ends the hex escape, which would
  // otherwise take in a following hex digit.
  const std::string bad = "timeout \xff at network";
  EXPECT_NO_THROW(Service().SendAdStateFailEvent("cAdErrorShow", "test-banner", bad));
  EXPECT_EQ(TextOf(OnlyAttribution("cAdErrorShow"), "cError"), bad);
  // EF BF BD is U+FFFD, the replacement character, in UTF-8. It stands in the log for the bad
  // byte, while the service gets the original byte.
  const std::string logged = "\"cError\":\"timeout \xEF\xBF\xBD at network\"";
  EXPECT_EQ(DebugLinesHolding(logged), GetParam() ? 1 : 0) << AllDebugLines();
}

// Names the two runs On and Off in place of index numbers.
INSTANTIATE_TEST_SUITE_P(DebugLogs, AdalyticsBadText, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
}  // namespace AdalyticsTests
