// Start-up: the first launch, later launches, app updates, repairs and the order of steps.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/TimeZone.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/LifecycleTestKit.h"

namespace LifecycleTests {
namespace {

using ZUB::Helpers::ZUBUniquesBridge;

// Checks what a launch does: fill or repair the saved record, decide whether a session starts,
// send the open, return and version events, call the profile's hooks and start the services. Many
// tests play an installation's history: Launch, some frames, Focus(false) to stamp and save the
// end of use, a new value for now, and Launch again over the same saved data. Sent then speaks of
// the newest launch, while Record holds the running totals. The numbered breadcrumbs show the
// order of the steps and which branch was taken.
class LifecycleStartup : public LifecycleFixture {};

TEST_F(LifecycleStartup, FirstLaunchRecordsTheInstallAndStartsTheFirstSession) {
  Launch();

  EXPECT_TRUE(lifecycle->isFirstLaunch());
  EXPECT_EQ(ZUBLifecycle::Shared(), lifecycle);
  EXPECT_TRUE(ZUBSave::LoadBool("alreadyHadFirstSession", false));
  const auto& data = Record();
  EXPECT_EQ(data.installTimestamp, kInstallMs);
  // No session has ended yet, so the install time is entered as the end of the previous one.
  EXPECT_EQ(data.previousSeshEndTimestamp, kInstallMs);
  EXPECT_EQ(data.firstInstallVersion, "1.0.0");
  EXPECT_EQ(data.firstInstallBuildOrVC, 10);
  EXPECT_EQ(data.lastLaunchVersion, "1.0.0");
  EXPECT_EQ(data.lastLaunchBuildOrVC, 10);
  EXPECT_EQ(data.cLTSeshCount, 1);
  EXPECT_EQ(data.cDaysActive, 1);
  EXPECT_EQ(data.cDaysActiveUTC, 1);
  EXPECT_EQ(data.cSeshStartTimestamp, kInstallMs);
  EXPECT_EQ(data.previousSeshStartTimestamp, kInstallMs);
  EXPECT_TRUE(data.zubId.has_value()) << "ids are made during start-up";

  EXPECT_EQ(Sent("cLTDaysActive1"), 1);
  EXPECT_EQ(Sent("cDailyOpen"), 1);
  EXPECT_EQ(Sent("cDailyOpenUTC"), 1);
  EXPECT_EQ(Sent("cSessionStart"), 1);
  EXPECT_EQ(Sent("cColdLaunch"), 1);
  EXPECT_EQ(Sent("cInitNonAdSDKsForApp"), 1);
  EXPECT_EQ(Sent("cInitUnfinished"), 0) << "a first launch sets its fields itself";
  EXPECT_EQ(Sent("cAppUpdated"), 0);
  EXPECT_TRUE(SentStartingWith("cReturned").empty()) << "one session has no return gap";
  EXPECT_TRUE(SentStartingWith("cOpen").empty()) << "one session opens in no window";
  EXPECT_TRUE(SentStartingWith("cDailyOpenTodayAndYest").empty());
}

TEST_F(LifecycleStartup, TheProfileIsRegisteredAndCalledInItsOrderOnce) {
  Launch();

  EXPECT_EQ(ZUBUniquesBridge::Shared(), profile);
  // The last two hooks belong here because a first launch opens a session; a launch that continues
  // one calls neither.
  for (const char* hook : {"FinishInit", "InitializeAppHelpers", "SetZUBTestTag", "InitUniqueNonAdSDKs",
                           "InitUniqueAdSDKs", "FirstSeshSDKsInitialized", "HandleStartOfSession"})
    EXPECT_EQ(profile->Calls(hook), 1) << hook;
  EXPECT_EQ(profile->Calls("InitRemoteControl"), 0) << "this profile does not support remote control";
  EXPECT_EQ(profile->Calls("MediatorInitAndStartupFinished"), 0) << "the silent ad service never gets ready";
}

TEST_F(LifecycleStartup, AttributionIsInitialisedWithTheDevKeyAndStartedOnTheFirstFrame) {
  Launch();

  const auto inits = services.log->Of("attribution", "InitSDK");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].name, "dev-key-1");
  EXPECT_EQ(services.attribution->listener, lifecycle);
  EXPECT_EQ(services.log->Of("attribution", "AnonymizeUser").at(0).value, "false");
  const auto afId = services.log->Of("analytics", "SetUserProperty");
  // Start-up sets other user properties as well, so the id from the attribution service is
  // searched for and not expected at a fixed place.
  EXPECT_TRUE(std::any_of(afId.begin(), afId.end(),
                          [](const auto& c) { return c.name == "AF_ID" && c.value == "test-af-id"; }));
  EXPECT_TRUE(services.log->Of("attribution", "StartSDK").empty()) << "started on the first frame, not at creation";

  Run(1);
  EXPECT_EQ(services.log->Of("attribution", "StartSDK").size(), 1u);

  // Destroying the scene destroys the lifecycle with it. The service holds a plain pointer to its
  // listener, so it must be cleared or a late answer would reach a dead object.
  scene.reset();
  EXPECT_EQ(services.attribution->listener, nullptr) << "a destroyed lifecycle must not stay the listener";
}

TEST_F(LifecycleStartup, BreadcrumbsFollowTheStartUpSteps) {
  Launch();

  // Step 41 is absent because it marks a launch that starts no session, and this one starts the
  // first.
  const std::vector<std::string> expected{"1",  "2",  "3",  "4",  "5",  "6",  "7",    "8",  "9",  "10", "11",
                                          "12", "13", "14", "15", "16", "17", "18",   "19", "20", "21", "22",
                                          "23", "24", "25", "26", "27", "28", "82",   "83", "29", "30", "31",
                                          "31.5", "32", "33", "34", "35", "36", "37", "38", "39", "40", "42",
                                          "43", "44"};
  auto steps = Breadcrumbs();
  // The version line is the one step with text; it sits between 30 and 31.
  const auto versionLine = std::find(steps.begin(), steps.end(), "30.1 isFirstLaunch: True");
  ASSERT_NE(versionLine, steps.end());
  // Steps 1 to 28, then 82, 83, 29 and 30 make 32 entries ahead of the line, so its index is 32.
  EXPECT_EQ(versionLine - steps.begin(), 32);
  // Taken out so that the remaining entries can be compared with the plain numbers in one go.
  steps.erase(versionLine);
  EXPECT_EQ(steps, expected);
}

TEST_F(LifecycleStartup, ALaunchWithinHalfAnHourOfTheLastFocusLossContinuesTheSession) {
  Launch();
  Run(40);
  Focus(false);
  // Ten minutes is under the 1800-second limit, so the launch joins the session that the focus
  // loss left open.
  now += 10 * 60 * kSecond;
  Launch();

  EXPECT_FALSE(lifecycle->isFirstLaunch());
  // A fresh process counts as a cold launch even when the session goes on.
  EXPECT_TRUE(lifecycle->coldLaunchSession());
  EXPECT_EQ(Record().cLTSeshCount, 1);
  // The 40 seconds stay in the session bank; they would move to the lifetime bank only if a new
  // session began.
  EXPECT_EQ(Record().seshTimeBank, 40) << "the banked session time carries on";
  EXPECT_EQ(Record().installTimestamp, kInstallMs);
  EXPECT_EQ(Sent("cSessionStart"), 0);
  EXPECT_EQ(Sent("cColdLaunch"), 1);
  EXPECT_EQ(profile->Calls("FirstSeshSDKsInitialized"), 0);
  EXPECT_EQ(profile->Calls("HandleStartOfSession"), 0);
  const auto steps = Breadcrumbs();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "30.1 isFirstLaunch: False"), steps.end());
  EXPECT_NE(std::find(steps.begin(), steps.end(), "41"), steps.end()) << "no session: its breadcrumb says so";
}

// At 25 hours the launch lies in three open windows at once, as they overlap, and past only the
// first return mark.
TEST_F(LifecycleStartup, SecondSessionADayLaterOpensInTheLaterWindowsOnce) {
  Launch();
  Run(5);
  Focus(false);
  now = kInstallMs + 25 * kHourMs;
  Launch();

  EXPECT_EQ(Record().cLTSeshCount, 2);
  EXPECT_EQ(Record().cDaysActiveUTC, 2);
  // The first session's 5 seconds move to the lifetime bank when the second session begins.
  EXPECT_EQ(Record().lifetimeSeshTimeBank, 5);
  EXPECT_EQ(Record().seshTimeBank, 0);
  EXPECT_EQ(Sent("cReturned24"), 1);
  EXPECT_EQ(Sent("cReturned48"), 0);
  EXPECT_EQ(Sent("cOpenWithin24"), 0);
  for (const char* event : {"cOpenAfter24", "cOpenBetween24And48", "cOpenBetween24And168"})
    EXPECT_EQ(Sent(event), 1) << event;
  EXPECT_EQ(Sent("cOpenBetween72and96"), 0);
  EXPECT_EQ(Sent("cLTDaysActive2"), 1);
  EXPECT_EQ(Sent("cDailyOpenTodayAndYestUTC"), 1);

  Focus(false);
  // Forty minutes is long enough for a third session, yet the time since install still fits the
  // same windows. Only the record of what was already sent keeps them quiet.
  now += 40 * 60 * kSecond;
  Launch();
  EXPECT_EQ(Record().cLTSeshCount, 3);
  EXPECT_EQ(Sent("cOpenAfter24"), 0) << "each window is sent once ever";
  EXPECT_EQ(Sent("cOpenBetween24And48"), 0);
  EXPECT_EQ(Sent("cDailyOpenUTC"), 0) << "the same UTC day";
}

// US Eastern time with its rules spelled out: 2027-03-14 has 23 hours, 2027-11-07 has 25.
TEST_F(LifecycleStartup, TodayAndYesterdayFollowLocalDatesAcrossDaylightSavingChanges) {
  // M3.2.0 is the second Sunday of March and M11.1.0 the first Sunday of November. Given in full,
  // the rules do not depend on the time zone of the machine that runs the test.
  const TestSupport::TimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // The focus is lost before the clock moves, so the earlier opening is closed at its own time and
  // not at the later one.
  const auto openAt = [&](int64_t at) {
    Focus(false);
    now = at;
    Launch();
  };
  now = 1804998600000;  // 2027-03-13 23:30 EST
  Launch();
  // The two openings are 23.75 hours apart. Going back 24 hours from here would land at 23:15 on
  // the 13th and take that date for yesterday, so the calendar date has to be used.
  openAt(1805084100000);  // 2027-03-15 00:15 EDT: under 24 hours later, but two dates on
  EXPECT_EQ(Sent("cDailyOpen"), 1);
  EXPECT_EQ(Sent("cDailyOpenTodayAndYest"), 0) << "the 13th is not the day before the 15th";

  now = 1825558200000;  // 2027-11-06 23:30 EDT
  Launch();
  // Going back 24 hours from here would land at 00:30 on the 7th, still the same date, and the
  // opening on the 6th would be missed.
  openAt(1825648200000);  // 2027-11-07 23:30 EST: 25 hours later, the next date
  EXPECT_EQ(Sent("cDailyOpen"), 1);
  EXPECT_EQ(Sent("cDailyOpenTodayAndYest"), 1);
}

// Both lists are complete and compared as whole vectors, so an extra event or a different order
// fails as well as a missing one.
struct GapCase {
  int64_t hours;
  std::vector<std::string> returned;
  std::vector<std::string> windows;
};
void PrintTo(const GapCase& c, std::ostream* out) { *out << c.hours << " h after install"; }

class LifecycleSecondSession : public LifecycleFixture, public ::testing::WithParamInterface<GapCase> {};

TEST_P(LifecycleSecondSession, SendsTheReturnGapsAndOpenWindowsOfItsTime) {
  Launch();
  // The loss falls at the install time, so the hours of the case are both the time away, which
  // decides the return events, and the time since install, which decides the windows.
  Focus(false);
  now = kInstallMs + GetParam().hours * kHourMs;
  Launch();
  EXPECT_EQ(Record().cLTSeshCount, 2);
  EXPECT_EQ(SentStartingWith("cReturned"), GetParam().returned);
  EXPECT_EQ(SentStartingWith("cOpen"), GetParam().windows);
}

// The limits are strict: at exactly 24 hours the launch is still within 24 and no return event is
// due. Each return mark already passed is sent, so 80 hours gives 24, 48 and 72, and 150 hours
// gives the same three because 168 is not reached.
INSTANTIATE_TEST_SUITE_P(
    Gaps, LifecycleSecondSession,
    ::testing::Values(
        GapCase{1, {}, {"cOpenWithin24"}},
        GapCase{24, {}, {"cOpenWithin24"}},
        GapCase{80, {"cReturned24", "cReturned48", "cReturned72"},
                {"cOpenAfter24", "cOpenBetween24And168", "cOpenBetween72and96"}},
        GapCase{150, {"cReturned24", "cReturned48", "cReturned72"},
                {"cOpenAfter24", "cOpenBetween24And168", "cOpenBetween144And168"}},
        GapCase{800,
                {"cReturned24", "cReturned48", "cReturned72", "cReturned168", "cReturned336", "cReturned720"},
                {"cOpenAfter24", "cOpenAfter168", "cOpen2ndAfter168"}}));

TEST_F(LifecycleStartup, AClockSetBeforeTheInstallOpensInNoWindow) {
  Launch();
  // The focus loss is stamped 48 hours before the install and the launch comes an hour later. The
  // gap is a normal hour, enough for a second session, but the time since install is -47 hours. A
  // check for less than 24 alone would let that through as an early open.
  now = kInstallMs - 48 * kHourMs;
  Focus(false);
  now += kHourMs;
  Launch();

  ASSERT_EQ(Record().cLTSeshCount, 2);
  EXPECT_TRUE(SentStartingWith("cOpen").empty());
  EXPECT_TRUE(SentStartingWith("cReturned").empty());
}

TEST_F(LifecycleStartup, AnAppUpdateRestartsTheVersionBankAndItsUsageEvents) {
  Launch();
  Focus(true);
  // Twelve seconds pass the ten-second mark in the old version, so the event further down has to
  // be a second sending for the new one.
  Run(12);
  Focus(false);
  EXPECT_EQ(Record().currentVersionActiveSecondsBank, 12);
  // Changing the identity between two launches plays an app update over the same saved data.
  Engine::AppInfo::SetIdentity("1.1.0", 11, "com.zub.test");
  now += kHourMs;
  Launch();

  EXPECT_EQ(Sent("cAppUpdated"), 1);
  EXPECT_EQ(Record().currentVersionActiveSecondsBank, 0);
  EXPECT_EQ(Record().lastLaunchVersion, "1.1.0");
  EXPECT_EQ(Record().lastLaunchBuildOrVC, 11);
  EXPECT_EQ(Record().firstInstallVersion, "1.0.0") << "the install's version stays";
  Focus(true);
  EXPECT_EQ(Sent("cFOVUsage0Seconds"), 1);
  EXPECT_EQ(Sent("cUsage0Seconds"), 0) << "once ever, not per version";
  // Counts from the emptied version bank: 11 seconds is just past the mark of 10.
  Run(11);
  EXPECT_EQ(Sent("cFOVUsage10Seconds"), 1);

  Focus(false);
  // No time passes and the version is unchanged; the first launch after the update already
  // recorded 1.1.0 as the last one.
  Launch();
  EXPECT_EQ(Sent("cAppUpdated"), 0) << "the same version again";
}

TEST_F(LifecycleStartup, MissingFirstLaunchFieldsAreRepairedAndReported) {
  Launch();
  // Zero and the text "0" are what the start-up check takes as never filled in.
  Record().installTimestamp = 0;
  Record().firstInstallVersion = "0";
  // The next launch reads the stored record, so the damage must be saved to be seen.
  ZUBAnalytics::Shared().SaveData();
  now += kHourMs;
  Launch();

  EXPECT_EQ(Sent("cInitUnfinished"), 1);
  // The real install time is gone, so the field gets the time of the repairing launch, an hour
  // after the true one.
  EXPECT_EQ(Record().installTimestamp, now);
  EXPECT_EQ(Record().firstInstallVersion, "1.0.0");
  EXPECT_EQ(Record().previousSeshEndTimestamp, kInstallMs) << "a field that was set stays";
  const auto steps = Breadcrumbs();
  // This step is left only when a repair took place; it is not in a normal first launch's list.
  EXPECT_NE(std::find(steps.begin(), steps.end(), "30.01"), steps.end());

  Launch();
  EXPECT_EQ(Sent("cInitUnfinished"), 0) << "reported once per occurrence";
}

// A saved value of 0 means that no consent result is stored. For the two countries, nullopt is a
// null answer from the native side, as opposed to an empty text.
struct CollectionCase {
  const char* name;
  int saved;
  std::optional<std::string> carrier, locale;
  bool allowed;
};
void PrintTo(const CollectionCase& c, std::ostream* out) { *out << c.name; }

class LifecycleCollectionSwitch : public LifecycleFixture, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(LifecycleCollectionSwitch, FollowsTheSavedConsentResultElseTheDevicesCountry) {
  const CollectionCase& c = GetParam();
  // The native double is optional, so its presence is checked before the lines below reach into
  // it.
  ASSERT_TRUE(quietNative);
  quietNative->state().carrierGeo = c.carrier;
  quietNative->state().localeGeo = c.locale;
  // Written before the launch, because start-up already reads it for the first switch. The zero
  // cases leave the key out altogether.
  if (c.saved != 0) ZUBSave::SaveInt(ZUBLifecycle::KEY_CONSENT_RESULT, c.saved);
  Launch();
  // The second setting happens in a frame, once the analytics platform reports ready, so creation
  // alone would show only one.
  Run(2);

  const auto switches = services.log->Of("analytics", "SetAnalyticsCollectionEnabled");
  ASSERT_EQ(switches.size(), 2u) << "at start and once the platform is ready";
  for (const auto& call : switches) EXPECT_EQ(call.value, c.allowed ? "true" : "false");
  const auto asked = [&](const char* method) { return static_cast<int>(quietNative->CallsOf(method).size()); };
  // The legal service asks once more on a first launch, to fix the country for consent.
  const int switchAsks = c.saved != 0 ? 0 : 1;
  // The switch is set twice but looks the country up at most once. Without a saved result the
  // carrier is asked twice, by the switch and by the legal service; with one, only by the latter.
  EXPECT_EQ(asked("nativeGetCarrierGeo"), switchAsks + 1) << "a saved result needs no country for the switch";
  // Each lookup goes on to the locale only if the carrier gave null or an empty text, so carrier
  // DE expects 0 and a null carrier without a saved result expects 2.
  EXPECT_EQ(asked("nativeGetLocaleGeo"), c.carrier && !c.carrier->empty() ? 0 : switchAsks + 1)
      << "the locale only without a carrier";
}

// Without a saved result a listed country forbids collection, and so does a country that cannot be
// found out. Codes are compared with their case, so DE is listed and de is not. A saved 1 allows
// and a saved 2 or -1 forbids, whatever the country is.
INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleCollectionSwitch,
    ::testing::Values(CollectionCase{"carrier US wins over locale DE", 0, "US", "DE", true},
                      CollectionCase{"carrier DE", 0, "DE", "US", false},
                      CollectionCase{"empty carrier, locale GB", 0, "", "GB", false},
                      CollectionCase{"null carrier, locale US", 0, std::nullopt, "US", true},
                      CollectionCase{"last listed code MQ", 0, "MQ", "", false},
                      CollectionCase{"lower case de is not listed", 0, "de", "", true},
                      CollectionCase{"no country at all", 0, "", "", false},
                      CollectionCase{"null answers", 0, std::nullopt, std::nullopt, false},
                      CollectionCase{"UNAVAILABLE", 0, "UNAVAILABLE", "", false},
                      CollectionCase{"saved 1 allows in DE", 1, "DE", "DE", true},
                      CollectionCase{"saved 2 forbids in US", 2, "US", "US", false},
                      CollectionCase{"saved -1 forbids in US", -1, "US", "US", false}));

TEST_F(LifecycleStartup, WithoutTheNativeClassTheCountryIsUnknownAndCollectionStaysOff) {
  // Removed before the launch, because start-up asks for the country while the lifecycle is being
  // created.
  quietNative.reset();
  Launch();
  const auto switches = services.log->Of("analytics", "SetAnalyticsCollectionEnabled");
  ASSERT_FALSE(switches.empty());
  EXPECT_EQ(switches.front().value, "false");
  EXPECT_EQ(Sent("cColdLaunch"), 1) << "start-up completes";
}

TEST_F(LifecycleStartup, TheCollectionSwitchIsSetAgainOnceThePlatformIsReady) {
  // Set before the launch, so that the first setting is seen to go out without waiting for the
  // platform.
  services.analytics->SetReady(false);
  Launch();
  EXPECT_EQ(services.log->Of("analytics", "SetAnalyticsCollectionEnabled").size(), 1u);
  EXPECT_EQ(services.log->Of("analytics", "CreateApp").size(), 1u);

  Run(2);
  EXPECT_EQ(services.log->Of("analytics", "SetAnalyticsCollectionEnabled").size(), 1u) << "not ready yet";
  services.analytics->SetReady(true);
  // Three frames after the platform is ready add one setting, not three.
  Run(3);
  EXPECT_EQ(services.log->Of("analytics", "SetAnalyticsCollectionEnabled").size(), 2u) << "once more, then never";
}

TEST_F(LifecycleStartup, TheAdServicesStartOncePerProcess) {
  Launch();
  EXPECT_TRUE(lifecycle->initAdSDKsForAppExecuted());
  // Leaves only the breadcrumbs of the second call in the list.
  crashes->lines.clear();
  lifecycle->InitAdSDKsForApp();  // as the consent part does once the terms are accepted

  // These two steps come before the guard; a body that ran again would leave more behind them.
  const std::vector<std::string> guarded{"22", "23"};
  EXPECT_EQ(Breadcrumbs(), guarded) << "the body ran at start-up already";
}

TEST_F(LifecycleStartup, ASecondLifecycleDestroysItsObjectAndStartsNothing) {
  Launch();
  const auto callsBefore = services.log->calls.size();
  Engine::GameObject& second = scene->CreateGameObject("ZUBLifecycle (2)");
  // The duplicate finds the live instance while it is being added and destroys its object, so the
  // returned reference may already be dead and must not be used.
  auto& duplicate = second.AddComponent<ZUBLifecycle>();
  (void)duplicate;

  EXPECT_EQ(ZUBLifecycle::Shared(), lifecycle);
  EXPECT_EQ(scene->Find("ZUBLifecycle (2)"), nullptr) << "destroyed at once outside a frame";
  EXPECT_EQ(services.log->calls.size(), callsBefore) << "no second start-up";
  EXPECT_EQ(Record().cLTSeshCount, 1);
}

TEST_F(LifecycleStartup, WithoutAProfileStartUpCompletesAndSaysWhy) {
  // Replaces the fixture's scene, and the lifecycle and profile in it, with one that holds a
  // lifecycle alone.
  scene = std::make_unique<Engine::Scene>();
  ZUBAnalytics::ResetProcessState();
  Engine::GameObject& bare = scene->CreateGameObject("ZUBLifecycle");
  auto& alone = bare.AddComponent<ZUBLifecycle>();
  // A frame, a focus gain and a focus loss follow because these paths call the profile too and
  // must cope without one.
  scene->Step(1);
  scene->SendApplicationFocus(true);
  scene->SendApplicationFocus(false);

  EXPECT_TRUE(alone.helpersInitialized());
  EXPECT_EQ(Record().cLTSeshCount, 1);
  EXPECT_EQ(Sent("cColdLaunch"), 1);
  EXPECT_GE(LogsMentioning("no app profile"), 1);
}

}  // namespace
}  // namespace LifecycleTests
