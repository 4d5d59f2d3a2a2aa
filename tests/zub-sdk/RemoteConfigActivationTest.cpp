// Defaults and activation: the service's set-up, the first and later loads with their events
// across launches and versions, the profile told after each successful activation, and the
// completion delegate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "zub-sdk/RemoteConfigTestKit.h"

namespace RemoteConfigTests {
namespace {

using Services::TaskOutcome;
using Names = std::vector<std::string>;

// The double leaves each task open until the test completes it, so the checks before
// CompleteDefaults see the service with both the defaults and the fetch still pending. Readiness
// depends on the defaults alone: the fetch is never answered here.
TEST_F(RemoteConfigFixture, InitInstallsTheDefaultsAndFetchesWithoutWaitingForThem) {
  InitWithDefaults();
  ASSERT_EQ(rc->defaultsSet.size(), 1u);
  EXPECT_EQ(rc->defaultsSet[0], (TestDoubles::RecordingRemoteConfig::Defaults{{"ads_mediator", "APPLOVIN"}}));
  EXPECT_EQ(RC().specifiedDefaults(), rc->defaultsSet[0]);
  EXPECT_EQ(rc->Fetches(), 1u) << "the fetch starts while the defaults are still being installed";
  EXPECT_FALSE(RC().rcConfiguredAndReady());
  rc->CompleteDefaults(0);
  EXPECT_TRUE(RC().rcConfiguredAndReady());
  EXPECT_TRUE(AnalyticsNames().empty());
}

TEST_F(RemoteConfigFixture, TheMinimumFetchIntervalIsShorterInDeveloperMode) {
  InitWithDefaults();
  SetDevMode(true);
  InitWithDefaults();
  // In milliseconds: 15 minutes normally and 90 seconds in developer mode. The mode is read at
  // each set-up, so the second call in the same process already gets the short interval.
  EXPECT_EQ(rc->minimumFetchIntervals, (std::vector<int64_t>{900'000, 90'000}));
}

// Three set-ups leave three open defaults tasks, numbered 0 to 2, so one test can give each a
// different ending.
TEST_F(RemoteConfigFixture, DefaultsThatCannotBeInstalledAreReported) {
  InitWithDefaults();
  InitWithDefaults();
  InitWithDefaults();
  rc->CompleteDefaults(0, {TaskOutcome::Cancelled, ""});
  EXPECT_EQ(SentCount("analytics", "cRCSetDefsExcCanc"), 1);
  EXPECT_EQ(SentCount("attribution", "cRCSetDefsExcCanc"), 1);

  rc->CompleteDefaults(1, {TaskOutcome::Failed, "disk full"});
  rc->CompleteDefaults(2, {TaskOutcome::Failed, ""});
  EXPECT_EQ(SentCount("analytics", "cRCSetDefsExcErr"), 0) << "the error goes to attribution only";
  const auto errors = Sent("attribution", "cRCSetDefsExcErr");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(*errors[0].Text("cDetails"), "disk full");
  // A failure without a message is reported as "No error", so the detail is never empty.
  EXPECT_EQ(*errors[1].Text("cDetails"), "No error");
  EXPECT_NE(errors[0].Text("cDaysSinceInstall"), nullptr);
  EXPECT_FALSE(RC().rcConfiguredAndReady());
}

// Three launches share one save. The expected event lists start afresh at each Launch, while the
// fetch index runs on from 0 to 2 because the double keeps its tasks across launches.
TEST_F(RemoteConfigFixture, FirstLoadThenNotFirstOnTheNextLaunchAndThePerVersionEventAfterAnUpdate) {
  SetDevMode(true);
  InitWithDefaults();
  // The clock is in milliseconds, so 800 becomes the 0.8 expected for cSecondsToLoad.
  now += 800;
  FetchAndActivate(0, true);
  EXPECT_TRUE(Logged("server config activated"));
  // The event with the _dev ending comes in addition to the plain one and only in developer mode;
  // the third launch, outside that mode, expects just the plain one.
  EXPECT_EQ(AnalyticsNames(), (Names{"cRemoteConfigLoadedFirst", "cFOVRemoteConfigLoaded", "cFOVRemoteConfigLoaded_dev"}));
  EXPECT_EQ(SentCount("attribution", "cRemoteConfigLoadedFirst"), 1);
  EXPECT_TRUE(ZUBSave::LoadBool(ZUBRemoteConfig::KEY_HAS_LOADED_BEFORE, false));
  const auto first = Sent("analytics", "cRemoteConfigLoadedFirst")[0];
  EXPECT_EQ(first.Param("cSecondsToLoad")->value, (Value{0.8}));
  EXPECT_EQ(first.Param("cRequestNumSinceLaunch")->value, (Value{int64_t{1}}));

  SetDevMode(false);
  Launch();
  InitWithDefaults();
  FetchAndActivate(1, true);
  EXPECT_EQ(AnalyticsNames(), (Names{"cRemoteConfigLoadedNotFirst"})) << "the same version: no per-version event";
  EXPECT_EQ(AttributionNames(), (Names{"cRemoteConfigLoadedNotFirst"}));

  // A new version brings the per-version event back, but the saved "loaded before" mark holds
  // across versions, so the load still counts as not the first.
  Engine::AppInfo::SetIdentity("1.1.0", 11, "com.zub.test");
  Launch();
  InitWithDefaults();
  FetchAndActivate(2, true);
  EXPECT_EQ(AnalyticsNames(), (Names{"cRemoteConfigLoadedNotFirst", "cFOVRemoteConfigLoaded"}));
}

TEST_F(RemoteConfigFixture, TheProfileIsToldAfterEverySuccessfulActivationAlsoWithNothingNew) {
  SetDevMode(true);
  InitWithDefaults();
  FetchAndActivate(0, false);
  EXPECT_TRUE(Logged("server config already been previously activated"));
  EXPECT_EQ(profile->Calls("RemoteControlFetchedAndActivated"), 1);
  EXPECT_TRUE(AnalyticsNames().empty()) << "nothing new: no load event";
  // An activation with nothing new leaves the mark unset, which is why the later one with new
  // values is still reported as the first load.
  EXPECT_FALSE(ZUBSave::KeyExists(ZUBRemoteConfig::KEY_HAS_LOADED_BEFORE));

  now += 20'000;
  RC().FetchAndActivateServerValues();
  FetchAndActivate(1, true);
  EXPECT_EQ(profile->Calls("RemoteControlFetchedAndActivated"), 2);
  EXPECT_EQ(SentCount("analytics", "cRemoteConfigLoadedFirst"), 1);
}

TEST_F(RemoteConfigFixture, AFailedOrCancelledActivationTellsOnlyTheDelegate) {
  SetDevMode(true);
  int completions = 0;
  RC().delFetchAndActivateComplete.Subscribe([&] { ++completions; });
  InitWithDefaults();
  rc->SucceedFetch(0);
  rc->CompleteActivation(0, false, {TaskOutcome::Failed, "corrupt cache"});
  EXPECT_TRUE(Logged("Activate Task encountered an error: corrupt cache"));
  now += 20'000;
  RC().FetchAndActivateServerValues();
  rc->SucceedFetch(1);
  // The task's outcome wins over the flag: `activated` is true here, yet a cancelled task tells
  // the profile nothing and logs no load event.
  rc->CompleteActivation(1, true, {TaskOutcome::Cancelled, ""});
  EXPECT_TRUE(Logged("Activate Task canceled."));

  EXPECT_EQ(completions, 2);
  EXPECT_EQ(profile->Calls("RemoteControlFetchedAndActivated"), 0);
  EXPECT_TRUE(AnalyticsNames().empty());
}

TEST_F(RemoteConfigFixture, TheDelegateFollowsEveryActivationAttemptOnly) {
  int completions = 0;
  const auto token = RC().delFetchAndActivateComplete.Subscribe([&] { ++completions; });
  InitWithDefaults();
  FetchAndActivate(0, true);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(profile->Calls("RemoteControlFetchedAndActivated"), 1) << "the profile first, then the delegate";

  now += 20'000;
  RC().FetchAndActivateServerValues();
  rc->CompleteFetch(1, LastFetchStatus::Failure, {TaskOutcome::Failed, "offline"});
  EXPECT_EQ(completions, 1) << "a failed fetch attempts no activation";

  RC().delFetchAndActivateComplete.Unsubscribe(token);
  now += 20'000;
  RC().FetchAndActivateServerValues();
  // Fetch 1 was the failed one, so this is fetch 2 although only the second activation. It
  // succeeds, and the count stays at 1 because the subscription is gone.
  FetchAndActivate(2, false);
  EXPECT_EQ(completions, 1);
}

TEST_F(RemoteConfigFixture, DeveloperLogShowsDefaultsAndActiveValues) {
  SetDevMode(true);
  // Set before the set-up and different from the default of the same key, so the log lines show
  // which table each value came from. No fetch is completed: the active values are logged during
  // set-up.
  rc->active["ads_mediator"] = "MAX_SERVER";
  InitWithDefaults();
  EXPECT_TRUE(Logged("[ZUBRemoteConfig.cpp] - initRemoteConfig({\"ads_mediator\":\"APPLOVIN\"})"));
  EXPECT_TRUE(Logged("Setting defaults to Provided Dictionary"));
  EXPECT_TRUE(Logged(std::string(40, '*')));
  EXPECT_TRUE(Logged("       ----- App Defaults -----"));
  EXPECT_TRUE(Logged("ads_mediator: APPLOVIN"));
  EXPECT_TRUE(Logged("      ----- ACTIVE VALUES -----"));
  EXPECT_TRUE(Logged("ads_mediator: MAX_SERVER"));

  SetDevMode(false);
  // Clears the recorded calls so the developer-mode lines from above cannot match the check below.
  native.state().calls.clear();
  RC().LogConfigValues();
  EXPECT_FALSE(Logged("App Defaults")) << "developer mode only";
}

}  // namespace
}  // namespace RemoteConfigTests
