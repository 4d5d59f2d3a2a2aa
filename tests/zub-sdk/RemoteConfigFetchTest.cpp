// The fetch: when a new one may start, what a late answer may change, and how a failed,
// throttled or never answered fetch is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "zub-sdk/RemoteConfigTestKit.h"

namespace RemoteConfigTests {
namespace {

using Services::FetchFailureReason;
using Services::TaskOutcome;

struct SecondCallCase {
  const char* name;
  // Added to the clock between the two calls, in milliseconds.
  int64_t elapsedMs;  // from the first fetch's start; negative: the clock was set back
  bool startsNewFetch;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const SecondCallCase& c, std::ostream* os) { *os << c.name; }

class SecondFetchCallTest : public RemoteConfigFixture, public ::testing::WithParamInterface<SecondCallCase> {};

// The first fetch is never answered here. A refused call must change nothing: the request count
// and the start time stay those of the first fetch. An accepted one moves both.
TEST_P(SecondFetchCallTest, AnUnfinishedFetchBlocksOnlyDuringItsFirstTenSeconds) {
  const SecondCallCase& c = GetParam();
  SetDevMode(true);
  InitWithDefaults();
  const int64_t firstStart = now;
  now += c.elapsedMs;
  RC().FetchAndActivateServerValues();

  EXPECT_EQ(rc->Fetches(), c.startsNewFetch ? 2u : 1u);
  EXPECT_EQ(RC().requests(), c.startsNewFetch ? 2 : 1);
  EXPECT_EQ(RC().latestFetchStartTimestamp(), c.startsNewFetch ? now : firstStart);
  EXPECT_TRUE(RC().fetchInProgress());
  EXPECT_EQ(Logged("fetch already in progress and hasn't had 10s to finish. Returning."), !c.startsNewFetch);
}

// The limit is inclusive: at 10,000 ms the call is refused, at 10,001 ms it starts a fetch. A
// negative elapsed time also starts one; if it counted as "under ten seconds", a clock set back an
// hour would block fetching for an hour and ten seconds.
const SecondCallCase kSecondCalls[] = {
    {"At0ms", 0, false},
    {"At5s", 5'000, false},
    {"AtExactly10000ms", 10'000, false},
    {"At10001ms", 10'001, true},
    {"At11s", 11'000, true},
    {"ClockSetBack1ms", -1, true},
    {"ClockSetBackAnHour", -3'600'000, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, SecondFetchCallTest, ::testing::ValuesIn(kSecondCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The second call comes 2 s after the first fetch started, well inside the ten seconds, and goes
// through because that fetch has ended.
TEST_F(RemoteConfigFixture, AFinishedFetchNeverBlocksTheNext) {
  InitWithDefaults();
  now += 1'000;
  FetchAndActivate(0, true);
  EXPECT_FALSE(RC().fetchInProgress());
  now += 1'000;
  RC().FetchAndActivateServerValues();
  EXPECT_EQ(rc->Fetches(), 2u);
}

TEST_F(RemoteConfigFixture, CompletionRecordsTheLatestFetchAndItsDurationInSeconds) {
  EXPECT_DOUBLE_EQ(RC().latestFetchDuration(), -1) << "before the first fetch";
  InitWithDefaults();
  const int64_t start = now;
  now += 2'345;
  // A failed fetch counts as completed too: it ends the progress state and records its time, 2,345
  // ms giving 2.345 s.
  rc->CompleteFetch(0, LastFetchStatus::Failure, {TaskOutcome::Failed, "offline"}, FetchFailureReason::Error);

  EXPECT_FALSE(RC().fetchInProgress());
  EXPECT_EQ(RC().latestFetchStartTimestamp(), start);
  EXPECT_EQ(RC().latestFetchCompleteTimestamp(), now);
  EXPECT_DOUBLE_EQ(RC().latestFetchDuration(), 2.345);
}

// Counted from the first start: the second fetch begins at 11 s, the first answers at 12 s, a
// third call is refused at 15 s, and the second answers at 16 s.
TEST_F(RemoteConfigFixture, ASupersededFetchAnsweringLateLeavesTheNewerOneInProgress) {
  InitWithDefaults();
  const int64_t firstStart = now;
  now = firstStart + 11'000;
  RC().FetchAndActivateServerValues();
  const int64_t secondStart = now;
  ASSERT_EQ(rc->Fetches(), 2u);

  now = firstStart + 12'000;
  FetchAndActivate(0, true);
  EXPECT_TRUE(RC().fetchInProgress()) << "only the latest request's answer ends the fetch";
  EXPECT_EQ(RC().latestFetchStartTimestamp(), secondStart);
  // Zero and -1 mean that no fetch has been recorded as complete; the superseded answer must leave
  // both alone.
  EXPECT_EQ(RC().latestFetchCompleteTimestamp(), 0);
  EXPECT_DOUBLE_EQ(RC().latestFetchDuration(), -1);
  // The late answer still reports itself, with its own number and time to load.
  const auto loaded = Sent("analytics", "cRemoteConfigLoadedFirst");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].Param("cRequestNumSinceLaunch")->value, (Value{int64_t{1}}));
  // Measured from the first request's own start. Taken from the newest start, it would wrongly be
  // 1.0.
  EXPECT_EQ(loaded[0].Param("cSecondsToLoad")->value, (Value{12.0}));

  // This is 15 s after the first start but 4 s after the second, so the refusal shows that the ten
  // seconds run from the newest fetch.
  now = secondStart + 4'000;
  RC().FetchAndActivateServerValues();
  EXPECT_EQ(rc->Fetches(), 2u) << "the newer fetch still blocks for its first 10 s";

  now = secondStart + 5'000;
  FetchAndActivate(1, false);
  EXPECT_FALSE(RC().fetchInProgress());
  EXPECT_EQ(RC().latestFetchCompleteTimestamp(), now);
  EXPECT_DOUBLE_EQ(RC().latestFetchDuration(), 5.0);
}

// The service's status and reason decide the reported `detail`, while the task's own outcome
// decides `taskLog`. The two are set separately so that they can disagree.
struct FailureCase {
  const char* name;
  LastFetchStatus status;
  FetchFailureReason reason;
  Services::TaskResult task;
  const char* detail;
  const char* taskLog;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedFetchTest : public RemoteConfigFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedFetchTest, IsReportedToBothServicesAndActivatesNothing) {
  const FailureCase& c = GetParam();
  SetDevMode(true);
  // A number in the profile, expected as the text "7" at the attribution service.
  profile->adalytics2Params.Set("cGameParam", int32_t{7});
  InitWithDefaults();
  now += 1'500;
  rc->CompleteFetch(0, c.status, c.task, c.reason);

  EXPECT_TRUE(Logged(c.taskLog));
  EXPECT_TRUE(Logged(std::string("FetchAndActivateServerValues had error: ") + c.detail));
  const auto analytics = Sent("analytics", "cRemoteConfigFailedToLoad");
  const auto attribution = Sent("attribution", "cRemoteConfigFailedToLoad");
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  // Analytics parameters keep their types and are compared as a Value; attribution parameters are
  // plain text, so 1,500 ms reads "1.5" there.
  EXPECT_EQ(analytics[0].Param("cDetails")->value, (Value{std::string(c.detail)}));
  EXPECT_EQ(*attribution[0].Text("cDetails"), c.detail);
  EXPECT_EQ(*attribution[0].Text("cSecondsToLoad"), "1.5");
  EXPECT_EQ(*attribution[0].Text("cRequestNumSinceLaunch"), "1");
  EXPECT_EQ(*attribution[0].Text("cGameParam"), "7") << "the profile's parameters are sent too";
  ASSERT_NE(attribution[0].Text("cDaysSinceInstall"), nullptr) << "over the standard parameters";
  EXPECT_EQ(rc->Activations(), 0u);
  EXPECT_EQ(profile->Calls("RemoteControlFetchedAndActivated"), 0);
  EXPECT_FALSE(RC().fetchInProgress());
}

// StillPending has a task that completed well but a status that is not Success, and it is still
// handled as a failed load: the status counts, not the task. In the Error case the empty message
// is logged as "No error".
const FailureCase kFailures[] = {
    {"Throttled", LastFetchStatus::Failure, FetchFailureReason::Throttled, {TaskOutcome::Failed, "throttled"},
     "LastFetchStatus.Failure: Throttled", "Fetch Task encountered an error: throttled"},
    {"Error", LastFetchStatus::Failure, FetchFailureReason::Error, {TaskOutcome::Failed, ""},
     "LastFetchStatus.Failure: Error", "Fetch Task encountered an error: No error"},
    {"Cancelled", LastFetchStatus::Failure, FetchFailureReason::Invalid, {TaskOutcome::Cancelled, ""},
     "LastFetchStatus.Failure: Invalid", "Fetch Task canceled."},
    {"StillPending", LastFetchStatus::Pending, FetchFailureReason::Invalid, {TaskOutcome::Completed, ""},
     "LastFetchStatus.Pending: The most recent fetch is still in progress.", "Fetch Task completed successfully!"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FailedFetchTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigFixture, AFetchThatNeverAnswersHoldsNothingUp) {
  InitWithDefaults();
  // Clock and frames advance together, one second and 60 frames a round, so neither a timestamp
  // check nor a per-frame wait could stay unnoticed over the 30 s.
  for (int second = 0; second < 30; ++second) {
    now += 1'000;
    Frames(60);
  }
  EXPECT_TRUE(RC().fetchInProgress());
  EXPECT_TRUE(AnalyticsNames().empty()) << "nothing is reported for a fetch that is still out";
  EXPECT_EQ(rc->Activations(), 0u);
  // The next attempt is not refused for good.
  RC().FetchAndActivateServerValues();
  // Thirty seconds is past the ten-second block, so the unanswered fetch gives way to a new one.
  EXPECT_EQ(rc->Fetches(), 2u);
}

TEST_F(RemoteConfigFixture, AnAnswerArrivingAfterTheServiceIsGoneIsDropped) {
  InitWithDefaults();
  // Destroys the service with its scene while the double still holds the callbacks it was given.
  // They must detect this when called and neither touch the service nor start an activation.
  scene.reset();
  rc->SucceedFetch(0);
  // With the service alive this cancellation would be sent as cRCSetDefsExcCanc to both services,
  // so the empty logs below show that it was dropped.
  rc->CompleteDefaults(0, {TaskOutcome::Cancelled, ""});
  EXPECT_EQ(rc->Activations(), 0u);
  EXPECT_TRUE(services.log->AnalyticsEvents().empty());
  EXPECT_TRUE(services.log->AttributionEvents().empty());
}

}  // namespace
}  // namespace RemoteConfigTests
