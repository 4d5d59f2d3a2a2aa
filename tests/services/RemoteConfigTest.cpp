// The local remote configuration service as the SDK meets it: defaults until something is
// activated, fetches from a file or from nothing, refused documents as failed fetches, the
// cache under the minimum interval, the scripted outcomes, its state across launches, and no
// callback once it is gone.
#include <gtest/gtest.h>

#include "RemoteConfigTestKit.h"

namespace {

using Services::FetchFailureReason;
using Services::LastFetchStatus;
using Services::RemoteConfigOutcome;
using Services::TaskOutcome;
using ServiceTests::RemoteConfigTest;

// "ads_mediator" is also in the documents these tests serve, so its value tells who answered:
// APPLOVIN is the default, MAX or NEWER came from a fetch. "other" is in none of them, so it shows
// a default still answering beside fetched values.
const std::vector<std::pair<std::string, std::string>> kDefaults = {{"ads_mediator", "APPLOVIN"}, {"other", "d"}};

TEST_F(RemoteConfigTest, AFileIsFetchedInALaterFrameAndBecomesActiveOnlyOnActivation) {
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX", "count": 42, "ratio": 1.5, "on": true})");
  auto& rc = Make(file);
  rc.SetDefaultsAsync(kDefaults, {});
  Fetch();
  EXPECT_FALSE(log.fetched) << "a fetch never completes inside the call";
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Pending);
  ASSERT_TRUE(FramesUntil([&] { return log.fetched.has_value(); }));
  EXPECT_EQ(log.fetched->outcome, TaskOutcome::Completed) << log.fetched->error;
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
  // The service reads its time from the fixture's `now`, which moves only when a test changes it.
  // The frames spent waiting therefore don't disturb this exact comparison.
  EXPECT_EQ(rc.fetchTimeMs(), now);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "APPLOVIN") << "fetched values wait for activation";

  Activate();
  ASSERT_TRUE(FramesUntil([&] { return log.activated.has_value(); }));
  EXPECT_TRUE(*log.activated);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "MAX");
  // JSON numbers and booleans are read back as their text: 42 gives "42", 1.5 gives "1.5" and true
  // gives "true".
  EXPECT_EQ(rc.GetValueString("count"), "42");
  EXPECT_EQ(rc.GetValueString("ratio"), "1.5");
  EXPECT_EQ(rc.GetValueString("on"), "true");
  EXPECT_EQ(rc.GetValueString("other"), "d") << "a key the server lacks keeps its default";
  EXPECT_EQ(rc.GetValueString("unknown"), "");

  // Activate() clears log.activated before calling the service, so the wait below sees this second
  // completion and not the first one's leftover.
  Activate();
  ASSERT_TRUE(FramesUntil([&] { return log.activated.has_value(); }));
  EXPECT_FALSE(*log.activated) << "nothing new the second time";
}

TEST_F(RemoteConfigTest, NoSourceMeansDefaultsOnlyAndAFetchSucceedsWithNothingNew) {
  auto& rc = Make("");
  rc.SetDefaultsAsync(kDefaults, {});
  // The false here is the activation's own flag. FetchAndActivate also expects both tasks to
  // complete, so an empty source must still answer each of them.
  EXPECT_FALSE(FetchAndActivate());
  EXPECT_EQ(log.fetched->outcome, TaskOutcome::Completed);
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "APPLOVIN");
}

// One document the service must refuse. `name` becomes the test's suffix and `inError` is a
// fragment that the fetch error has to contain.
struct Refused {
  const char* name;
  std::string body;  // written to the file; empty: no file at all
  std::string inError;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the struct's raw bytes.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedDocument : public RemoteConfigTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDocument, IsAFailedFetchWithTheReasonAndKeepsTheActiveValues) {
  // A good document is activated first, so there is a fetched value to lose. MAX differs from the
  // default APPLOVIN, so the last value check can't be met by falling back to the defaults.
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  // The 64 is the size limit that the TooLarge case runs into, and it holds for a file source too.
  // This first document has 23 bytes and passes.
  auto& rc = Make(file, {}, Services::HttpLimits{3000, 5000, 64});
  rc.SetDefaultsAsync(kDefaults, {});
  ASSERT_TRUE(FetchAndActivate());
  // Without this step the second fetch could be answered from the cache, and the refused document
  // would never be read.
  now += 24 * 3600 * 1000;  // past the minimum interval
  // An empty body selects the missing file, so an existing file of zero bytes can't be expressed
  // as a case here.
  if (GetParam().body.empty()) std::filesystem::remove(file);
  else dir.write("rc.json", GetParam().body);

  // The activation is still requested after the failed fetch. It completes and reports that
  // nothing new became active.
  EXPECT_FALSE(FetchAndActivate());
  ASSERT_EQ(log.fetched->outcome, TaskOutcome::Failed);
  EXPECT_NE(log.fetched->error.find(GetParam().inError), std::string::npos) << log.fetched->error;
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(rc.lastFetchFailureReason(), FetchFailureReason::Error);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "MAX") << "a failed fetch activates nothing";
  EXPECT_EQ(logLines.Count("fetch failed (Error)"), 1) << logLines.All();
}

// Each entry isolates one reason. TooLarge is valid JSON of 120 bytes (18 before the x's, 100 of
// them, 2 after), so only its size can refuse it. NestedObject starts with a valid string entry,
// which must not save the document. The names end up in test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedDocument,
    ::testing::Values(Refused{"NotJson", "{\"ads_mediator\": ", "not JSON"},
                      Refused{"AnArray", "[\"MAX\"]", "JSON array, not an object"},
                      Refused{"NullValue", R"({"ads_mediator": null})", "\"ads_mediator\" is a JSON null"},
                      Refused{"NestedObject", R"({"a": "x", "ads_mediator": {"v": 1}})", "\"ads_mediator\" is a JSON object"},
                      Refused{"TooLarge", R"({"ads_mediator": ")" + std::string(100, 'x') + "\"}", "more than the 64"},
                      Refused{"MissingFile", "", "does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

// Make() accepts the source without complaint. The refusal arrives through the fetch's completion,
// like that of a bad document.
TEST_F(RemoteConfigTest, AnUnsupportedUrlSchemeIsAFailedFetch) {
  Make("ftp://example.invalid/rc.json");
  FetchAndActivate();
  ASSERT_EQ(log.fetched->outcome, TaskOutcome::Failed);
  EXPECT_NE(log.fetched->error.find("neither an http or https URL"), std::string::npos) << log.fetched->error;
}

TEST_F(RemoteConfigTest, AFetchWithinTheMinimumIntervalIsAnsweredFromTheCache) {
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  auto& rc = Make(file);
  rc.SetMinimumFetchIntervalMs(900000);
  ASSERT_TRUE(FetchAndActivate());
  const int64_t firstFetch = rc.fetchTimeMs();
  // The file changes before the early fetch, so if the service did read it too soon, NEWER would
  // show up below.
  dir.write("rc.json", R"({"ads_mediator": "NEWER"})");

  // 899999 ms after the first fetch is one millisecond short of the 900000 ms interval. The cached
  // answer still counts as a completed task with status Success.
  now += 899999;
  EXPECT_FALSE(FetchAndActivate()) << "answered from the cache: nothing new";
  EXPECT_EQ(log.fetched->outcome, TaskOutcome::Completed);
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "MAX");

  // This also needs the cached answer to have left the fetch time alone. Had it moved the time
  // forward, only 1 ms would have passed here and the cache would answer again.
  now += 1;  // exactly the interval since the last successful fetch
  EXPECT_TRUE(FetchAndActivate());
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "NEWER");
  EXPECT_GT(rc.fetchTimeMs(), firstFetch);
}

TEST_F(RemoteConfigTest, AClockSetBackDoesNotKeepAnsweringFromTheCache) {
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  auto& rc = Make(file);
  rc.SetMinimumFetchIntervalMs(900000);
  ASSERT_TRUE(FetchAndActivate());
  dir.write("rc.json", R"({"ads_mediator": "NEWER"})");
  // The last fetch now lies an hour in the future, so the elapsed time is -3600000 ms. A plain
  // "less than 900000" check would keep answering from the cache until the clock had caught up and
  // passed the interval.
  now -= 3600 * 1000;
  EXPECT_TRUE(FetchAndActivate());
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "NEWER");
}

TEST_F(RemoteConfigTest, ScriptedFailuresAreFailedTasksWithTheirReasonAndActivateNothing) {
  // The source is a good document, so the failures below can come only from the scripted outcome.
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  for (const auto& [text, reason] : {std::pair{"failure", FetchFailureReason::Error}, std::pair{"throttled", FetchFailureReason::Throttled}}) {
    // Both rounds share one folder and its state file. The second can still expect APPLOVIN
    // because the first activated nothing.
    auto& rc = Make(file, RemoteConfigOutcome::Parse(text));
    rc.SetDefaultsAsync(kDefaults, {});
    EXPECT_FALSE(FetchAndActivate()) << text;
    EXPECT_EQ(log.fetched->outcome, TaskOutcome::Failed) << text;
    EXPECT_FALSE(log.fetched->error.empty()) << text;
    EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Failure) << text;
    EXPECT_EQ(rc.lastFetchFailureReason(), reason) << text;
    EXPECT_EQ(rc.GetValueString("ads_mediator"), "APPLOVIN") << text;
  }
}

TEST_F(RemoteConfigTest, NeverLeavesTheFetchPendingWithNoCompletionAtAll) {
  auto& rc = Make(dir.write("rc.json", R"({"ads_mediator": "MAX"})"), RemoteConfigOutcome::Parse("never"));
  Fetch();
  // There is no completion to wait for, so a fixed number of frames runs. FramesUntil would spend
  // its whole time limit here.
  Frames(600);
  EXPECT_FALSE(log.fetched);
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Pending);
  // The status stays Pending while the count of fetches in flight is zero, so the two can't stand
  // in for each other.
  EXPECT_EQ(rc.fetchesInFlight(), 0u) << "nothing is held for it";
}

TEST_F(RemoteConfigTest, LateCompletesAfterTheGivenSecondsOfFrameTime) {
  auto& rc = Make(dir.write("rc.json", R"({"ads_mediator": "MAX"})"), RemoteConfigOutcome::Parse("late:2.5"));
  Fetch();
  Frames(149, 1.0f / 60);  // 2.483 s
  EXPECT_FALSE(log.fetched) << "not before 2.5 s";
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Pending);
  // 149 + 2 frames make 151/60 = 2.517 s. Frame 150 would land on 2.5 s itself, where float
  // rounding could decide either way, so the test steps over it.
  Frames(2, 1.0f / 60);
  // Checked at once, without waiting for more frames: the delay is counted in frame time, not
  // wall-clock time.
  ASSERT_TRUE(log.fetched);
  EXPECT_EQ(log.fetched->outcome, TaskOutcome::Completed);
  Activate();
  Frames(2);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "MAX");
}

TEST_F(RemoteConfigTest, OutcomeTextsAreReadOrLoggedAndTakenAsSuccess) {
  struct Case {
    const char* text;
    RemoteConfigOutcome::Kind kind;
    double late;
    bool warns;
  };
  using K = RemoteConfigOutcome::Kind;
  // Accepted texts must match exactly. A missing number, a negative one, a trailing unit, nan and
  // a capital letter each fall back to Success with a delay of 0 and one logged line. "late:0" is
  // valid and stays Late.
  for (const Case& c : {Case{"", K::Success, 0, false}, Case{"success", K::Success, 0, false},
                        Case{"failure", K::Failure, 0, false}, Case{"throttled", K::Throttled, 0, false},
                        Case{"never", K::Never, 0, false}, Case{"late:0", K::Late, 0, false},
                        Case{"late:12.5", K::Late, 12.5, false}, Case{"late:", K::Success, 0, true},
                        Case{"late:-1", K::Success, 0, true}, Case{"late:3s", K::Success, 0, true},
                        Case{"late:nan", K::Success, 0, true}, Case{"Failure", K::Success, 0, true}}) {
    // Cleared for each case, or the count below would include the warnings of earlier ones.
    logLines.lines.clear();
    const RemoteConfigOutcome outcome = RemoteConfigOutcome::Parse(c.text);
    EXPECT_EQ(outcome.kind, c.kind) << c.text;
    EXPECT_DOUBLE_EQ(outcome.lateSeconds, c.late) << c.text;
    EXPECT_EQ(logLines.Count("BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME"), c.warns ? 1 : 0) << c.text;
  }
}

TEST_F(RemoteConfigTest, ActiveValuesAndTheLastFetchTimeSurviveALaunch) {
  const std::string file = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  Make(file).SetMinimumFetchIntervalMs(900000);
  ASSERT_TRUE(FetchAndActivate());
  // Copied now because the next Make() destroys the service that `service` points to.
  const int64_t fetchedAt = service->fetchTimeMs();

  // A second service over the same state file stands for the next launch.
  auto& next = Make(file);
  next.SetDefaultsAsync(kDefaults, {});
  next.SetMinimumFetchIntervalMs(900000);
  // Read before any fetch by this service and after its defaults were set, so MAX can come only
  // from the saved state.
  EXPECT_EQ(next.GetValueString("ads_mediator"), "MAX");
  EXPECT_EQ(next.fetchTimeMs(), fetchedAt);
  // 60000 ms is well inside the 900000 ms interval, counted from the fetch of the previous launch.
  now += 60000;
  EXPECT_FALSE(FetchAndActivate()) << "the same server values are nothing new on the next launch";
}

TEST_F(RemoteConfigTest, ADamagedStateFileIsReportedAndTheDefaultsAnswer) {
  // In turn: text that isn't JSON, a fetch time of the wrong type, an active value that isn't a
  // string, and an array where an object belongs.
  for (const std::string damaged : {"{not json", R"({"fetchTimeMs": "x", "active": {}})", R"({"fetchTimeMs": 5, "active": {"a": 1}})", "[]"}) {
    dir.write(Services::LocalRemoteConfig::kStateFile, damaged);
    logLines.lines.clear();
    auto& rc = Make("");
    rc.SetDefaultsAsync(kDefaults, {});
    EXPECT_EQ(rc.GetValueString("ads_mediator"), "APPLOVIN") << damaged;
    // The third file holds a usable fetch time of 5, yet 0 is expected: one bad part discards the
    // whole state.
    EXPECT_EQ(rc.fetchTimeMs(), 0) << damaged;
    EXPECT_EQ(logLines.Count("is unreadable; starting from the defaults"), 1) << damaged;
  }
}

TEST_F(RemoteConfigTest, NoCallbackRunsOnceTheServiceIsGone) {
  auto& rc = Make(dir.write("rc.json", R"({"ads_mediator": "MAX"})"), RemoteConfigOutcome::Parse("late:1"));
  bool defaultsDone = false;
  // The completion must not run inside this call, or defaultsDone would already be true at the
  // end.
  rc.SetDefaultsAsync(kDefaults, [&](Services::TaskResult) { defaultsDone = true; });
  Fetch();
  Activate();
  // Three completions are outstanding here: defaults, fetch and activation. `rc` dangles from this
  // line on, so the checks below use only the flag and the log.
  service.reset();
  Frames(120);
  EXPECT_FALSE(defaultsDone);
  EXPECT_FALSE(log.fetched);
  EXPECT_FALSE(log.activated);
}

TEST_F(RemoteConfigTest, EveryCallAndCompletionIsInTheJournal) {
  auto& rc = Make(dir.write("rc.json", R"({"ads_mediator": "MAX"})"));
  rc.SetMinimumFetchIntervalMs(90000);
  rc.SetDefaultsAsync(kDefaults, {});
  FetchAndActivate();
  // Each entry joins service, kind and, where there is one, name. The whole list is compared, so
  // an extra record or another order fails too.
  EXPECT_EQ(JournalKinds(), (std::vector<std::string>{"remote_config minimum_fetch_interval", "remote_config set_defaults",
                                                     "remote_config fetch file", "remote_config fetch_complete Success",
                                                     "remote_config activate", "remote_config activate_complete"}));
  // The journal is read from disk while the service still holds it open. Values are stored as
  // text, and set_defaults carries one parameter per default, hence 2.
  const auto records = Services::ServiceJournal::Read(dir.path() / "journal").records;
  EXPECT_EQ(records[0].value, "90000");
  EXPECT_EQ(records[1].parameters.size(), 2u);
  EXPECT_EQ(records.back().value, "true");
}

}  // namespace
