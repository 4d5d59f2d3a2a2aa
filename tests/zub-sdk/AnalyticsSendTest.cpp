// The send forms: once-ever and once-per-version guards, developer copies, the time windows
// since install, and events that wait for the analytics platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "AnalyticsTestKit.h"

namespace AnalyticsTests {
namespace {

using Names = std::vector<std::string>;

// Adds nothing to the shared fixture; the name of its own keeps these tests in a suite apart from
// the parameterised window tests below.
class AnalyticsSend : public AnalyticsFixture {};

// The guard is a key in ZUBSave, "AnalyticsOneTime_" plus the event name, so two calls leave one
// entry in each service's list.
TEST_F(AnalyticsSend, SendEventOnceSendsTheFirstCallOnlyAndMarksTheName) {
  Service().SendEventOnce("cFirstOpen");
  Service().SendEventOnce("cFirstOpen");
  EXPECT_EQ(AnalyticsNames(), Names{"cFirstOpen"});
  EXPECT_EQ(AttributionNames(), Names{"cFirstOpen"});
  EXPECT_TRUE(ZUBSave::KeyExists("AnalyticsOneTime_cFirstOpen"));
  // Read with a default of false, so this pins the stored value to true and would fail on a
  // missing key as well.
  EXPECT_TRUE(ZUBSave::LoadBool("AnalyticsOneTime_cFirstOpen", false));
}

// One guard covers the event and its "_dev" copy together: two calls give two entries per service,
// not four, and the copy comes right after its original.
TEST_F(AnalyticsSend, SendEventOnceInDeveloperModeAlsoSendsTheDevCopyOnce) {
  SetDevMode(true);
  Service().SendEventOnce("cFirstOpen");
  Service().SendEventOnce("cFirstOpen");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
  // lists of one name do without them.
  EXPECT_EQ(AnalyticsNames(), (Names{"cFirstOpen", "cFirstOpen_dev"}));
  EXPECT_EQ(AttributionNames(), (Names{"cFirstOpen", "cFirstOpen_dev"}));
  // The copy carries the same parameters.
  EXPECT_EQ(AnalyticsEvents()[0].analyticsParameters, AnalyticsEvents()[1].analyticsParameters);
  EXPECT_EQ(AttributionEvents()[0].attributionParameters, AttributionEvents()[1].attributionParameters);
}

// Stores false on purpose. The guard asks whether the key exists and not what it holds, so writing
// false does not let the event go out again; the key has to be absent.
TEST_F(AnalyticsSend, AnyStoredValueOfTheOnceKeyCountsAsSent) {
  ZUBSave::SaveBool("AnalyticsOneTime_cFirstOpen", false);
  Service().SendEventOnce("cFirstOpen");
  EXPECT_TRUE(AnalyticsEvents().empty());
}

// The marker here is a number, the version code of the last send, instead of a flag. The default
// of -1 tells a missing marker from a real code such as 10.
TEST_F(AnalyticsSend, SendEventOncePerVCSendsAgainOnlyAfterTheVersionCodeChanges) {
  Service().SendEventOncePerVC("cFOVUsage0Seconds");
  Service().SendEventOncePerVC("cFOVUsage0Seconds");
  EXPECT_EQ(ZUBSave::LoadInt("Analytics_cFOVUsage0Seconds_lastSentInVC", -1), 10);

  // A restart with the same version code: a fresh service over the same store.
  scene = std::make_unique<Engine::Scene>();
  // Together with the new scene this leaves the store as the one place where the marker can
  // survive. A guard held only in memory would send a second time here.
  ZUBAnalytics::ResetProcessState();
  Service().SendEventOncePerVC("cFOVUsage0Seconds");
  EXPECT_EQ(AnalyticsNames(), Names{"cFOVUsage0Seconds"});

  // The code goes from 10 to 11. The first of the next two calls finds 10, sends and writes 11;
  // the second finds 11 and stays silent, so the list grows from one name to two.
  Engine::AppInfo::SetIdentity("1.1.0", 11, "com.zub.test");
  Service().SendEventOncePerVC("cFOVUsage0Seconds");
  Service().SendEventOncePerVC("cFOVUsage0Seconds");
  EXPECT_EQ(AnalyticsNames(), (Names{"cFOVUsage0Seconds", "cFOVUsage0Seconds"}));
  EXPECT_EQ(ZUBSave::LoadInt("Analytics_cFOVUsage0Seconds_lastSentInVC", -1), 11);
}

// One point in time and the events due at it. The elapsed time is added to the install time and
// may be negative, for a clock that reads earlier than the install; the names are listed from the
// shortest window to the longest.
struct WindowCase {
  const char* name;
  int64_t elapsedMs;
  Names sent;
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure, instead
// of a dump of the struct's bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsWindows : public AnalyticsFixture, public ::testing::WithParamInterface<WindowCase> {};

// Milliseconds are cut to whole seconds before the comparison, and the limit itself still counts
// as inside. So 60'999 ms is 60 s and keeps the one-minute window, while 61'000 ms is 61 s and
// loses it.
TEST_P(AnalyticsWindows, SendsEveryWindowTheElapsedWholeSecondsAreInside) {
  Service().Data.installTimestamp = kInstallMs;
  now = kInstallMs + GetParam().elapsedMs;
  Service().SendWithinXTimeEvent("cGameWon1");
  EXPECT_EQ(AnalyticsNames(), GetParam().sent);
  EXPECT_EQ(AttributionNames(), GetParam().sent);
}

const Names kAllWindows = {"cGameWon1W1m", "cGameWon1W5m", "cGameWon1W30m", "cGameWon1W1h", "cGameWon1W24h", "cGameWon1W168h"};
// Copied from the list above, so it has to stay below it: globals of one file are initialised in
// the order they are written.
const Names kFromFiveMinutes(kAllWindows.begin() + 1, kAllWindows.end());

// The cases sit on both sides of a limit: 604'800 s is exactly 168 hours and still sends, one
// second more sends nothing. At 4'000 s the one-hour window of 3'600 s is over, which leaves two.
// The case of -500 ms matters because plain integer division would turn it into 0 s, and 0 s is
// inside all six windows. The names become part of the test names, so they may hold letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, AnalyticsWindows,
    ::testing::Values(WindowCase{"at_install", 0, kAllWindows}, WindowCase{"s59", 59'000, kAllWindows},
                      WindowCase{"s60_999", 60'999, kAllWindows}, WindowCase{"s61", 61'000, kFromFiveMinutes},
                      WindowCase{"s300_999", 300'999, kFromFiveMinutes},
                      WindowCase{"s301", 301'000, Names(kAllWindows.begin() + 2, kAllWindows.end())},
                      WindowCase{"s4000", 4'000'000, Names{"cGameWon1W24h", "cGameWon1W168h"}},
                      WindowCase{"s604800", 604'800'000, Names{"cGameWon1W168h"}},
                      WindowCase{"s604801", 604'801'000, Names{}},
                      // A clock set back before the install: no window, not all of them.
                      WindowCase{"minus_half_second", -500, Names{}}, WindowCase{"minus_a_day", -86'400'000, Names{}}),
    [](const auto& info) { return std::string(info.param.name); });

// At 200 s the one-minute window has passed and five remain; the ignore list takes out two of
// them. The guard works per window name and an ignored window is not marked as sent, so a later
// call without the list can still send it.
TEST_F(AnalyticsSend, TimeWindowsSkipIgnoredSuffixesAndFireOnceEver) {
  Service().Data.installTimestamp = kInstallMs;
  now = kInstallMs + 200'000;
  Service().SendWithinXTimeEvent("cGameStarted1", {"W30m", "W24h"});
  EXPECT_EQ(AnalyticsNames(), (Names{"cGameStarted1W5m", "cGameStarted1W1h", "cGameStarted1W168h"}));
  // Emptied so that the next list shows what the second call sent and nothing from the first.
  services.log->calls.clear();
  Service().SendWithinXTimeEvent("cGameStarted1");
  // Only the windows the ignore list held back are new.
  EXPECT_EQ(AnalyticsNames(), (Names{"cGameStarted1W30m", "cGameStarted1W24h"}));
}

// The same value reaches the services in different forms: the int32_t 4 arrives as a 64-bit
// integer in analytics and as the text "4" in attribution. Comparing whole lists proves that
// nothing else travels with the original event.
TEST_F(AnalyticsSend, TimedEventCarriesOnlyItsParameterAndItsDevCopyGetsTheUserProperties) {
  SetDevMode(true);
  Service().SendTEvent("tLevelUp", "cLevel", int32_t{4});
  ASSERT_EQ(AttributionNames(), (Names{"tLevelUp", "tLevelUp_dev"}));
  EXPECT_EQ(AttributionEvents()[0].attributionParameters, (Services::AttributionParameters{{"cLevel", "4"}}));
  EXPECT_NE(AttributionEvents()[1].Text("zubGroup"), nullptr);
  ASSERT_EQ(AnalyticsNames(), (Names{"tLevelUp", "tLevelUp_dev"}));
  EXPECT_EQ(AnalyticsEvents()[0].analyticsParameters, (std::vector<Services::AnalyticsParameter>{{"cLevel", int64_t{4}}}));
}

TEST_F(AnalyticsSend, ParamEventSendsExactlyItsMapToAnalyticsAndAddsUserPropertiesForAttribution) {
  Service().SendParamEvent("cDataRequest", {{"cId", std::string("r1")}});
  ASSERT_EQ(AnalyticsEvents().size(), 1u);
  EXPECT_EQ(AnalyticsEvents()[0].analyticsParameters, (std::vector<Services::AnalyticsParameter>{{"cId", std::string("r1")}}));
  ASSERT_EQ(AttributionEvents().size(), 1u);
  // The caller's own entries come first and the user properties follow, which is why the front of
  // the list is checked.
  EXPECT_EQ(AttributionEvents()[0].attributionParameters.front(), (std::pair<std::string, std::string>{"cId", "r1"}));
  EXPECT_EQ(*AttributionEvents()[0].Text("zubSdkVersion"), "3.0.5");
}

// Both once-forms share one marker per name. The last call uses the other form and is still
// dropped, so a name used with both goes out once in total.
TEST_F(AnalyticsSend, ParamEventOnceIsGuardedByTheSameMarkerAsSendEventOnce) {
  SetDevMode(true);
  Service().SendParamEventOnce("cLTILRD0001c", {{"cValue", 1.5}});
  Service().SendParamEventOnce("cLTILRD0001c", {{"cValue", 1.5}});
  Service().SendEventOnce("cLTILRD0001c");
  EXPECT_EQ(AnalyticsNames(), (Names{"cLTILRD0001c", "cLTILRD0001c_dev"}));
  EXPECT_TRUE(ZUBSave::LoadBool("AnalyticsOneTime_cLTILRD0001c", false));
}

TEST_F(AnalyticsSend, FirebaseEventGoesToTheAnalyticsServiceOnly) {
  Service().SendFirebaseEvent("cAppsFlyerLoadedAttrData", {{"cSecondsToLoad", int32_t{3}}});
  EXPECT_EQ(AnalyticsNames(), Names{"cAppsFlyerLoadedAttrData"});
  EXPECT_TRUE(AttributionEvents().empty());
}

// --- waiting for the analytics platform

TEST_F(AnalyticsSend, EventsBeforeTheAnalyticsPlatformIsReadyWaitInOrderWhileAttributionGetsThemAtOnce) {
  // Readiness holds back analytics alone. The count of 3 below shows that both send forms wait in
  // one queue, while attribution lists two names because the Firebase form does not go there.
  services.analytics->SetReady(false);
  Service().SendEvent("cColdLaunch");
  Service().SendFirebaseEvent("cAppsFlyerLoadedAttrData", {});
  Service().SendEvent("cSessionStart");
  EXPECT_TRUE(AnalyticsEvents().empty());
  EXPECT_EQ(AttributionNames(), (Names{"cColdLaunch", "cSessionStart"}));
  EXPECT_EQ(Service().PendingEventCount(), 3u);
  Frames(2);
  EXPECT_TRUE(AnalyticsEvents().empty()) << "still not ready";

  services.analytics->SetReady(true);
  // A scene step empties the queue, and a single one is enough for everything that waited.
  Frames(1);
  EXPECT_EQ(AnalyticsNames(), (Names{"cColdLaunch", "cAppsFlyerLoadedAttrData", "cSessionStart"}));
  EXPECT_EQ(Service().PendingEventCount(), 0u);
}

TEST_F(AnalyticsSend, ASendOnceReadyGoesOutAfterTheEventsThatWaited) {
  services.analytics->SetReady(false);
  Service().SendEvent("first");
  services.analytics->SetReady(true);
  // No frame in between: the send itself empties the queue first.
  Service().SendEvent("second");
  EXPECT_EQ(AnalyticsNames(), (Names{"first", "second"}));
}

// Names run from "e0" to "e1004", 1005 sends into a queue of 1000, so "e0" to "e4" fall out and
// "e5" becomes the front. The literal "e1004" depends on the limit and has to change with
// MAX_PENDING_EVENTS.
TEST_F(AnalyticsSend, AFullQueueDropsTheOldestCountsAndLogsIt) {
  services.analytics->SetReady(false);
  const std::size_t extra = 5;
  for (std::size_t i = 0; i < ZUBAnalytics::MAX_PENDING_EVENTS + extra; ++i)
    Service().SendFirebaseEvent("e" + std::to_string(i), {});
  EXPECT_EQ(Service().PendingEventCount(), ZUBAnalytics::MAX_PENDING_EVENTS);
  EXPECT_EQ(Service().DroppedEventCount(), extra);
  EXPECT_EQ(LogsMentioning("dropping the oldest, \"e0\""), 1) << "one warning for a run of drops";

  services.analytics->SetReady(true);
  Frames(1);
  ASSERT_EQ(AnalyticsEvents().size(), ZUBAnalytics::MAX_PENDING_EVENTS);
  EXPECT_EQ(AnalyticsEvents().front().name, "e5");
  EXPECT_EQ(AnalyticsEvents().back().name, "e1004");
  EXPECT_EQ(LogsMentioning("5 events were dropped"), 1);

  // The drops are told once; a later wait that drops nothing says nothing of them.
  services.analytics->SetReady(false);
  Service().SendFirebaseEvent("later", {});
  services.analytics->SetReady(true);
  Frames(1);
  EXPECT_EQ(LogsMentioning("were dropped"), 1);
  // The counter is a running total: it stays at 5 after the drops have been reported, though the
  // report is not repeated.
  EXPECT_EQ(Service().DroppedEventCount(), extra);
}

// The list holds "cUsageInterval10m" twice, at 73 and 95, and both are sent. Priming therefore
// cannot go through the once-ever guard, and the list cannot become a set. The fixed positions
// reveal an entry that was added, removed or moved.
TEST_F(AnalyticsSend, PrimingSendsTheWholeListInOrder) {
  const auto& names = ZUBAnalytics::PrimingEventNames();
  ASSERT_EQ(names.size(), 107u);
  EXPECT_EQ(names.front(), "cDailyWin");
  EXPECT_EQ(names[56], "cGameStarted168to192");
  EXPECT_EQ(names[73], "cUsageInterval10m");
  EXPECT_EQ(names[95], "cUsageInterval10m");
  EXPECT_EQ(names.back(), "cRevenue2000c");
  EXPECT_EQ(std::count(names.begin(), names.end(), "cUsageInterval10m"), 2);
  Service().PrimeAnalyticsWithKeyEvents();
  EXPECT_EQ(AnalyticsNames(), names);
  EXPECT_EQ(AttributionNames(), names);
}

}  // namespace
}  // namespace AnalyticsTests
