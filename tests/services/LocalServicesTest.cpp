// The local services as the SDK meets them: analytics ready some frames after CreateApp, the
// attribution's conversion data in a later frame through the pump, a device id kept per
// install, and everything they are told in the journals, in call order: the crash reporter's in
// a small one of its own that never crowds out the events.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "JournalTestKit.h"
#include "services/Analytics/LocalAnalytics.h"
#include "services/Crashes/CrashReporter.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Local/LocalServices.h"
#include "support/EngineFixture.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "TinyHttpServer.h"

namespace {

using Services::ConversionScenario;
using Services::LocalCrashReporter;
using Services::ServiceJournal;

// Notes every callback together with the frame it came in, so a test can check both what was
// delivered and when. The services are handed a plain pointer to it through InitSDK, so it has to
// outlive them or be cleared first.
class Listener final : public Services::ConversionDataListener {
 public:
  void onConversionDataSuccess(const std::string& data) override { calls.push_back({frame(), "success", data}); }
  void onConversionDataFail(const std::string& error) override { calls.push_back({frame(), "fail", error}); }
  void onAppOpenAttribution(const std::string& data) override { calls.push_back({frame(), "open", data}); }
  void onAppOpenAttributionFailure(const std::string& error) override { calls.push_back({frame(), "openFail", error}); }
  struct Call {
    long long frame;
    std::string what, text;
  };
  // Nothing empties this list between installs. A test that installs twice sees the calls of both
  // launches added up.
  std::vector<Call> calls;

 private:
  static long long frame() { return Engine::Time::frameCount(); }
};

// Each test gets a fresh folder, and every Install in it works on that same folder, so a second
// Install stands for the next launch of the same installation. Frames() then drives the pump,
// which delivers whatever the services have waiting.
class LocalServices : public TestSupport::EngineTest {
 protected:
  LocalServices() { scene.CreateGameObject("Local Services").AddComponent<Services::LocalServicesPump>(); }
  // A destructor's body runs before the members are destroyed, so the services are shut down while
  // the listener, the clock and the folder still exist.
  ~LocalServices() override { Services::ShutdownLocalServices(); }
  // Both journals stamp from the one manual clock; the crash journal keeps its own bound.
  void Install(ConversionScenario conversion = {}, int readyAfter = 2, size_t mainSegmentBytes = 4u << 20) {
    Services::LocalServicesSettings settings;
    settings.analyticsReadyAfterFrames = readyAfter;
    settings.conversion = std::move(conversion);
    settings.journal = clock.Settings(mainSegmentBytes);
    settings.crashJournal.clock = settings.journal.clock;
    // Copied at this moment: a test that wants another source or other HTTP limits must change the
    // member before it calls Install.
    settings.remoteConfig = remoteConfig;
    Services::InstallLocalServices(dir.path(), std::move(settings));
  }
  // Reads the folder afresh on every call, so it also works after the services are shut down. Each
  // call returns a reading of its own, not a view that follows later records.
  ServiceJournal::Reading Journal() const { return ServiceJournal::Read(ServiceJournal::FolderIn(dir.path())); }
  ServiceJournal::Reading CrashJournal() const { return ServiceJournal::Read(LocalCrashReporter::FolderIn(dir.path())); }
  // Puts one record on one line for comparing. An empty name leaves its space behind, as in
  // "analytics user_id =id-1", and a record without a value gets no "=", so the sharing filter's
  // line ends in a space.
  static std::string Line(const Services::ServiceRecord& r) {
    return r.service + " " + r.kind + " " + r.name + (r.value ? "=" + *r.value : "");
  }

  TestSupport::TempDir dir;
  ServiceTests::ManualClock clock;
  ServiceTests::LogLines logLines;
  Listener listener;
  Services::LocalRemoteConfigSettings remoteConfig = NoScript();

 private:
  static Services::LocalRemoteConfigSettings NoScript() {
    Services::LocalRemoteConfigSettings settings;
    settings.outcome = {};  // whatever the environment says
    return settings;
  }
};

TEST_F(LocalServices, AnalyticsIsReadyTheConfiguredNumberOfFramesAfterCreateApp) {
  // With 2, IsReady is false after 0 frames and after 1, and true after the second. With 0 the
  // inner loop makes no pass, so readiness must come with CreateApp itself, before any frame.
  for (const int frames : {0, 2, 5}) {
    Install({}, frames);
    auto& analytics = Services::Analytics();
    EXPECT_FALSE(analytics.IsReady()) << "ready before CreateApp";
    analytics.CreateApp();
    for (int f = 0; f < frames; ++f) {
      EXPECT_FALSE(analytics.IsReady()) << frames << " frames, after " << f;
      Frames(1);
    }
    EXPECT_TRUE(analytics.IsReady()) << frames << " frames";
  }
}

TEST_F(LocalServices, EventsBeforeReadinessAreRefusedAsTheCallersErrorAndNotRecorded) {
  Install();
  auto& analytics = Services::Analytics();
  // Accepted and recorded although the app does not exist yet; the readiness rule below applies to
  // the event. That is why this call becomes records[0].
  analytics.SetAnalyticsCollectionEnabled(true);
  analytics.CreateApp();
  analytics.LogEvent("cEarly", {});
  EXPECT_EQ(logLines.Count("E [LocalAnalytics] - event \"cEarly\" logged before the default app is ready"), 1) << logLines.All();
  // Matches Install's default of two frames until ready.
  Frames(2);
  analytics.LogEvent("cColdLaunch", {{"cDaysActive", int64_t{1}}, {"cLTSeshTime", 1.5}, {"zubId", std::string("x")},
                                      {"zubTestTag", std::monostate{}}});
  const auto records = Journal().records;
  // The collection switch and cColdLaunch. Had cEarly been recorded there would be three.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, "collection");
  EXPECT_EQ(records[0].value, "true");
  EXPECT_EQ(records[1].name, "cColdLaunch");
  EXPECT_EQ(records[1].parameters.size(), 4u);
  // The parameter went in as std::monostate. Index 0 shows it came back as that, not as an empty
  // string.
  EXPECT_EQ(records[1].parameters[3].value.index(), 0u) << "a text parameter without value stays so";
}

TEST_F(LocalServices, EveryCallIsRecordedInCallOrderAndTheCrashReporterInItsOwnJournal) {
  Install();
  // The calls to the three services are interleaved on purpose, so that an order kept per service
  // but not across them would show. CreateApp is not called: user properties and ids are recorded
  // without readiness.
  Services::Analytics().SetUserProperty("ZUB_ID", "id-1");
  Services::Crashes().Log("ZUBLifecycle 12");
  Services::Attribution().SetCustomerUserId("3|id-1");
  Services::Attribution().SendEvent("cGameStarted", {{"zubId", "id-1"}, {"cScore", "0.1"}});
  Services::Crashes().SetCustomKey("ZUB_ID", "id-1");
  Services::Crashes().SetUserId("id-1");
  Services::Crashes().RecordException("remote config failed");
  Services::Analytics().SetUserId("id-1");
  Services::Analytics().SetAllowAdPersonalizationSignals(false);
  Services::Attribution().AnonymizeUser(true);
  Services::Attribution().SetSharingFilterForPartners({"all"});
  const std::vector<std::string> main = {"analytics user_property ZUB_ID=id-1", "attribution customer_user_id =3|id-1",
                                         "attribution event cGameStarted",      "analytics user_id =id-1",
                                         "analytics ad_personalization =false", "attribution anonymize =true",
                                         "attribution sharing_filter "};
  const std::vector<std::string> crash = {"crash breadcrumb ZUBLifecycle 12", "crash custom_key ZUB_ID=id-1",
                                          "crash user_id =id-1", "crash non_fatal remote config failed"};
  // The same checks run over both journals. The assertion on the size comes first because the loop
  // indexes the records by the expected count.
  for (const auto& [reading, expected] : {std::pair{Journal(), main}, std::pair{CrashJournal(), crash}}) {
    ASSERT_EQ(reading.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(Line(reading.records[i]), expected[i]);
      // Numbering starts at 1 in each journal, so the crash journal's first record has seq 1
      // although it was the second call overall.
      EXPECT_EQ(reading.records[i].seq, i + 1) << "each journal numbers its own records";
    }
  }
  // Attribution takes its parameters as pairs of text. They come back in the order given, and
  // "0.1" stays text instead of turning into a number.
  EXPECT_EQ(Journal().records[2].parameters, (std::vector<Services::AnalyticsParameter>{{"zubId", std::string("id-1")},
                                                                                        {"cScore", std::string("0.1")}}));
}

TEST_F(LocalServices, HoursOfBreadcrumbsNeverPushTheEventsOut) {
  // A main journal this small would have lost its events to the breadcrumbs long before the end.
  Install({}, 0, 64u << 10);
  Services::Analytics().CreateApp();
  constexpr int kBreadcrumbs = 20'000;  // about 80 minutes of play at four a second
  std::vector<std::string> events;
  for (int i = 0; i < kBreadcrumbs; ++i) {
    Services::Crashes().Log("ZUBLifecycle " + std::to_string(60 + i % 4));
    // Lets i = 0, 2000, up to 18000 through: ten events, each sent to two services, so twenty
    // records in the main journal against 20000 breadcrumbs in the other.
    if (i % 2'000 != 0) continue;
    events.push_back("cEvent" + std::to_string(i));
    Services::Analytics().LogEvent(events.back(), {{"i", int64_t{i}}});
    Services::Attribution().SendEvent(events.back(), {{"i", std::to_string(i)}});
  }
  Services::ShutdownLocalServices();

  const ServiceJournal::Reading main = Journal();
  EXPECT_EQ(main.dropped, 0u);
  ASSERT_EQ(main.records.size(), 2 * events.size());
  // Analytics is told first in each round, so its records sit at the even indexes and the
  // attribution's at the odd ones.
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(Line(main.records[2 * i]), "analytics event " + events[i]);
    EXPECT_EQ(Line(main.records[2 * i + 1]), "attribution event " + events[i]);
  }

  const ServiceJournal::Reading crash = CrashJournal();
  ASSERT_FALSE(crash.records.empty());
  EXPECT_GT(crash.dropped, 0u);
  // What was dropped and what is left must add up to all 20000 lines. Together with the last seq
  // below, this shows that the oldest lines went and the newest stayed.
  EXPECT_EQ(crash.dropped + crash.records.size(), static_cast<size_t>(kBreadcrumbs)) << "the newest kept, none lost between";
  // Counted apart from dropped: lines given up at the old end are expected here, a gap among the
  // kept ones is not.
  EXPECT_EQ(crash.missing, 0u);
  EXPECT_EQ(crash.records.back().seq, static_cast<uint64_t>(kBreadcrumbs));
  // Measured on disk over all segment files, because the bound is a promise about space used, not
  // about the number of records.
  uintmax_t bytes = 0;
  for (const auto& file : ServiceTests::SegmentFiles(LocalCrashReporter::FolderIn(dir.path())))
    bytes += std::filesystem::file_size(file);
  EXPECT_LE(bytes, LocalCrashReporter::kSegmentBytes * LocalCrashReporter::kKeptSegments);
  EXPECT_GE(bytes, LocalCrashReporter::kSegmentBytes) << "at least one whole segment of the latest lines stays";
}

TEST_F(LocalServices, LongCrashTextsAreCutAtACharacterAndKept) {
  Install();
  // The single "x" moves every two-byte character to an odd offset, so an even limit splits one.
  // With a limit of 8, say, the x and three characters fill 7 bytes and the fourth would need
  // bytes 8 and 9; the cut must fall back to 7, one less than the limit.
  const std::string accented = "x" + [] {
    std::string s;
    for (int i = 0; i < 40'000; ++i) s += "\xc3\xa9";  // "é": the limit falls inside one
    return s;
  }();
  const std::string plain(100'000, 'a');
  Services::Crashes().RecordException(plain);
  Services::Crashes().Log(accented);
  // Key and value are cut separately, each to the full limit, so a long key takes nothing from its
  // value.
  Services::Crashes().SetCustomKey(plain, accented);
  const auto records = CrashJournal().records;
  ASSERT_EQ(records.size(), 3u) << logLines.All();
  EXPECT_EQ(records[0].name, plain.substr(0, LocalCrashReporter::kMaxTextBytes));
  EXPECT_EQ(records[1].name, accented.substr(0, LocalCrashReporter::kMaxTextBytes - 1)) << "no half character";
  EXPECT_EQ(records[2].name, plain.substr(0, LocalCrashReporter::kMaxTextBytes));
  EXPECT_EQ(records[2].value, accented.substr(0, LocalCrashReporter::kMaxTextBytes - 1));
  // An ordinary line after the long ones shows that the journal still takes and reads back
  // records.
  Services::Crashes().Log("ZUBLifecycle 1");
  EXPECT_EQ(CrashJournal().records.size(), 4u);
}

struct ConversionCase {
  const char* name;
  const char* environment;  // as BLOCKPUZZLE_ATTRIBUTION would say it
  const char* callback;     // "success", "fail" or "" (none)
  const char* status;       // af_status, or the error text
  // "absent" is the fallback the test passes when reading the JSON, so it means the key must not
  // be there. The failure and no-callback cases return before this is compared.
  const char* mediaSource;
};
// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public LocalServices, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, ArrivesOnTheMainThreadInALaterFrameAfterStart) {
  const ConversionCase& c = GetParam();
  ConversionScenario scenario = ConversionScenario::Parse(c.environment);
  // Set after parsing, so the frame of delivery is known whatever the environment text says.
  scenario.delayFrames = 3;
  Install(scenario);
  auto& attribution = Services::Attribution();
  attribution.InitSDK("devkey", "", &listener);
  // More frames than the delay of 3: had InitSDK begun the countdown, the data would be here
  // already.
  Frames(5);
  EXPECT_TRUE(listener.calls.empty()) << "conversion data before StartSDK";
  // StartSDK runs no frame of its own, so the countdown begins at this number and the data is due
  // at exactly started + 3.
  const long long started = Engine::Time::frameCount();
  attribution.StartSDK();
  EXPECT_TRUE(listener.calls.empty()) << "conversion data inside StartSDK";
  // Well past the due frame, so a second delivery would be counted too.
  Frames(10);
  if (!*c.callback) {
    EXPECT_TRUE(listener.calls.empty());
    return;
  }
  ASSERT_EQ(listener.calls.size(), 1u) << "once per launch";
  EXPECT_EQ(listener.calls[0].frame, started + 3);
  EXPECT_EQ(listener.calls[0].what, c.callback);
  // A failure carries the bare error text, "timeout" for "fail:timeout", and not JSON, so the test
  // must return before the parse below.
  if (std::string(c.callback) == "fail") {
    EXPECT_EQ(listener.calls[0].text, c.status);
    return;
  }
  const auto data = nlohmann::json::parse(listener.calls[0].text);
  EXPECT_EQ(data.value("af_status", ""), c.status);
  EXPECT_EQ(data.value("media_source", "absent"), c.mediaSource);
  // The folder is new for each test, so this is a first launch. The flag is the text "true", not a
  // JSON boolean, as the loop below demands of every value.
  EXPECT_EQ(data.value("is_first_launch", ""), "true");
  for (const auto& [key, value] : data.items()) EXPECT_TRUE(value.is_string()) << key << " is not text";
}

// After the colon come key=value pairs split at commas, and a value may hold a space.
// "non-organic" alone gets the stock source qa_network, and an unknown word falls back to organic.
// The names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Conversion,
    ::testing::Values(ConversionCase{"OrganicByDefault", "", "success", "Organic", "absent"},
                      ConversionCase{"Organic", "organic", "success", "Organic", "absent"},
                      ConversionCase{"NonOrganicStock", "non-organic", "success", "Non-organic", "qa_network"},
                      ConversionCase{"NonOrganicChosen", "non-organic:media_source=fb,campaign=Spring Campaign",
                                     "success", "Non-organic", "fb"},
                      ConversionCase{"Failure", "fail:timeout", "fail", "timeout", ""},
                      ConversionCase{"NoCallback", "none", "", "", ""},
                      ConversionCase{"UnknownWordIsOrganic", "sometimes", "success", "Organic", "absent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalServices, TheDeviceIdIsMadeOncePerInstall) {
  Install();
  const std::string first = Services::Attribution().GetAppsFlyerId();
  // Asks for 19 characters after the first dash: a dash at index 13, for example, goes with a
  // length of 33.
  EXPECT_EQ(first.size(), first.find('-') + 20) << first;
  Install();
  EXPECT_EQ(Services::Attribution().GetAppsFlyerId(), first);
  ConversionScenario later;
  later.delayFrames = 1;
  // StartSDK was not called in the two installs before, yet this launch must not count as the
  // first: an earlier install in the same folder is enough.
  Install(later);
  Services::Attribution().InitSDK("k", "", &listener);
  Services::Attribution().StartSDK();
  Frames(2);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(listener.calls[0].text).value("is_first_launch", ""), "false");

  // The id lives in the journal folder. Contents that cannot be read cost the old id: a new one is
  // made and one line is logged, and the install goes on.
  TestSupport::WriteAll(ServiceJournal::FolderIn(dir.path()) / "attribution-device-id", "garbage");
  Install();
  EXPECT_NE(Services::Attribution().GetAppsFlyerId(), first);
  EXPECT_EQ(logLines.Count("unreadable"), 1) << logLines.All();
}

TEST_F(LocalServices, ShutdownDropsPendingCallbacks) {
  Install();
  Services::Attribution().InitSDK("k", "", &listener);
  Services::Attribution().StartSDK();
  Services::ShutdownLocalServices();
  // The pump component is still in the scene and keeps running, so a callback left in the queue
  // would have sixty frames in which to show itself.
  Frames(60);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(LocalServices, AClearedListenerGetsNoConversionDataAndTheClearIsNotRecorded) {
  ConversionScenario scenario;
  scenario.delayFrames = 2;
  Install(scenario);
  Listener other;
  auto& attribution = Services::Attribution();
  attribution.InitSDK("k", "", &listener);
  attribution.StartSDK();
  attribution.ClearConversionListener(&other);  // not the one it holds: nothing changes
  Frames(3);
  ASSERT_EQ(listener.calls.size(), 1u);

  Install(scenario);
  Services::Attribution().InitSDK("k", "", &listener);
  Services::Attribution().StartSDK();
  Services::Attribution().ClearConversionListener(&listener);
  Frames(3);
  // Still 1, the call from the first launch: the second launch adds nothing once its listener is
  // cleared.
  EXPECT_EQ(listener.calls.size(), 1u) << "nothing more after the clear";
  std::vector<std::string> lines;
  for (const auto& r : Journal().records)
    if (r.service == "attribution") lines.push_back(r.kind);
  // Both launches write to the same journal, so the three steps appear twice. The second
  // "conversion" is there although no listener was left to receive it.
  EXPECT_EQ(lines, (std::vector<std::string>{"init", "start", "conversion", "init", "start", "conversion"}))
      << "the data is still recorded; the clear is not";
}

// The remote configuration is installed with the others, records into the main journal on its
// clock, keeps its values beside it across launches, and goes silent at shutdown.
TEST_F(LocalServices, RemoteConfigIsInstalledWithTheOthersAndKeepsItsValuesAcrossLaunches) {
  // Must be set before Install, which copies the settings.
  remoteConfig.source = dir.write("rc.json", R"({"ads_mediator": "MAX"})");
  Install();
  // Activation is started from inside the fetch's callback, so both steps need frames to get
  // through. An empty result means the callbacks did not run, which differs from an activation
  // that reported false. They write into a local, so they must not run after this returns.
  auto fetchAndActivate = [this] {
    std::optional<bool> activated;
    Services::RemoteConfig().FetchAsync([&](Services::TaskResult r) {
      EXPECT_EQ(r.outcome, Services::TaskOutcome::Completed) << r.error;
      Services::RemoteConfig().ActivateAsync([&](Services::TaskResult, bool a) { activated = a; });
    });
    Frames(3);
    return activated;
  };
  EXPECT_EQ(fetchAndActivate(), true);
  EXPECT_EQ(Services::RemoteConfig().GetValueString("ads_mediator"), "MAX");
  const auto records = Journal().records;
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(Line(records.front()), "remote_config fetch file=" + remoteConfig.source);
  EXPECT_EQ(records.front().timeMs, 1'700'000'000'000) << "stamped by the journal's clock";
  const int64_t fetchedAt = Services::RemoteConfig().fetchTimeMs();
  // The test does not move the clock itself; it moves on between the record, the fetch and this
  // check, so both comparisons can be strict.
  EXPECT_TRUE(fetchedAt > records.front().timeMs && fetchedAt < clock.now) << "the fetch timed by the same clock: " << fetchedAt;
  EXPECT_TRUE(std::filesystem::exists(ServiceJournal::FolderIn(dir.path()) / Services::LocalRemoteConfig::kStateFile));

  // No fetch follows this install, so "MAX" can come only from the state file the launch before
  // left in the journal folder.
  Install();
  EXPECT_EQ(Services::RemoteConfig().GetValueString("ads_mediator"), "MAX") << "kept across launches";
  Services::ShutdownLocalServices();
  // After the shutdown RemoteConfig() still answers, but without the activated "MAX", so the
  // default set here shows through.
  Services::RemoteConfig().SetDefaultsAsync({{"ads_mediator", "APPLOVIN"}}, {});
  EXPECT_EQ(Services::RemoteConfig().GetValueString("ads_mediator"), "APPLOVIN") << "the silent one keeps defaults only";
  EXPECT_EQ(fetchAndActivate(), std::nullopt) << "the silent one never completes";
}

TEST_F(LocalServices, ShutdownWithARemoteFetchInFlightReturnsAndCallsNothingBack) {
  ServiceTests::TinyHttpServer server("");  // holds every request without a word
  ASSERT_TRUE(server.running());
  remoteConfig.source = server.url();
  // The two timeouts are a minute each, far longer than the test, so the fetch cannot end by
  // itself before the shutdown meets it.
  remoteConfig.http = {60000, 60000, 1024};
  Install();
  bool called = false;
  Services::RemoteConfig().FetchAsync([&](Services::TaskResult) { called = true; });
  // The transfer needs real time and not just frames, hence the sleep. The loop gives up after
  // 5000 rounds, at least five seconds, and the assertion below then fails instead of the test
  // hanging.
  for (int i = 0; i < 5000 && server.requests() == 0; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.requests(), 1);
  Services::ShutdownLocalServices();
  Frames(30);
  EXPECT_FALSE(called);
}

TEST_F(LocalServices, ConversionDataFromAFileIsDeliveredAsWritten) {
  // The boolean and the null are there on purpose: data from a file is passed on as it stands,
  // while the built-in scenarios hold text values throughout.
  const std::string text = R"({"af_status": "Non-organic", "media_source": "fb", "is_first_launch": true, "cost": null})";
  std::string error;
  auto scenario = ConversionScenario::FromFile(dir.write("conversion.json", text), error);
  ASSERT_TRUE(scenario) << error;
  scenario->delayFrames = 2;
  Install(*scenario);
  Services::Attribution().InitSDK("k", "", &listener);
  Services::Attribution().StartSDK();
  Frames(3);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].what, "success");
  // Compared as text and not as parsed JSON, so a change in spacing or key order would fail too.
  EXPECT_EQ(listener.calls[0].text, text);
}

TEST_F(LocalServices, AConversionFileThatIsNoJsonObjectIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    const char* inError;
  };
  // A missing file and an empty one are told apart: the first does not exist, the second exists
  // but does not parse. The array parses and is refused one step later, for not being an object.
  for (const Case& c : {Case{"missing", std::nullopt, "does not exist"}, Case{"not JSON", "af_status=Organic", "is not JSON"},
                        Case{"an array", R"([{"af_status": "Organic"}])", "is not one JSON object"},
                        Case{"empty", "", "is not JSON"}}) {
    const std::string file = c.text ? dir.write("conversion.json", *c.text) : dir.file("absent.json");
    // Fresh for each case, so a reason left by the one before cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(ConversionScenario::FromFile(file, error)) << c.name;
    EXPECT_NE(error.find(c.inError), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(file), std::string::npos) << c.name << ": the error names the file";
  }
  std::string error;
  EXPECT_FALSE(ConversionScenario::FromFile(dir.path(), error)) << "a folder";
}

}  // namespace
