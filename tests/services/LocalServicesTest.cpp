// The local services as the SDK meets them: analytics ready some frames after CreateApp, the
// attribution's conversion data in a later frame through the pump, a device id kept per
// install, and everything they are told in the journal, in call order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "JournalTestKit.h"
#include "services/Analytics/LocalAnalytics.h"
#include "services/Crashes/CrashReporter.h"
#include "services/Local/LocalServices.h"
#include "support/EngineFixture.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using Services::ConversionScenario;
using Services::ServiceJournal;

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
  std::vector<Call> calls;

 private:
  static long long frame() { return Engine::Time::frameCount(); }
};

class LocalServices : public TestSupport::EngineTest {
 protected:
  LocalServices() { scene.CreateGameObject("Local Services").AddComponent<Services::LocalServicesPump>(); }
  ~LocalServices() override { Services::ShutdownLocalServices(); }
  void Install(ConversionScenario conversion = {}, int readyAfter = 2) {
    Services::LocalServicesSettings settings;
    settings.analyticsReadyAfterFrames = readyAfter;
    settings.conversion = std::move(conversion);
    settings.journal = clock.Settings();
    Services::InstallLocalServices(dir.path(), std::move(settings));
  }
  ServiceJournal::Reading Journal() const { return ServiceJournal::Read(ServiceJournal::FolderIn(dir.path())); }

  TestSupport::TempDir dir;
  ServiceTests::ManualClock clock;
  ServiceTests::LogLines logLines;
  Listener listener;
};

TEST_F(LocalServices, AnalyticsIsReadyTheConfiguredNumberOfFramesAfterCreateApp) {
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
  analytics.SetAnalyticsCollectionEnabled(true);
  analytics.CreateApp();
  analytics.LogEvent("cEarly", {});
  EXPECT_EQ(logLines.Count("E [LocalAnalytics] - event \"cEarly\" logged before the default app is ready"), 1) << logLines.All();
  Frames(2);
  analytics.LogEvent("cColdLaunch", {{"cDaysActive", int64_t{1}}, {"cLTSeshTime", 1.5}, {"zubId", std::string("x")},
                                      {"zubTestTag", std::monostate{}}});
  const auto records = Journal().records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, "collection");
  EXPECT_EQ(records[0].value, "true");
  EXPECT_EQ(records[1].name, "cColdLaunch");
  EXPECT_EQ(records[1].parameters.size(), 4u);
  EXPECT_EQ(records[1].parameters[3].value.index(), 0u) << "a text parameter without value stays so";
}

TEST_F(LocalServices, EveryCallOfTheThreeServicesIsRecordedInCallOrder) {
  Install();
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
  const std::vector<std::string> expected = {
      "analytics user_property ZUB_ID=id-1", "crash breadcrumb ZUBLifecycle 12",   "attribution customer_user_id =3|id-1",
      "attribution event cGameStarted",      "crash custom_key ZUB_ID=id-1",       "crash user_id =id-1",
      "crash non_fatal remote config failed", "analytics user_id =id-1",           "analytics ad_personalization =false",
      "attribution anonymize =true",          "attribution sharing_filter "};
  const auto records = Journal().records;
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    EXPECT_EQ(r.service + " " + r.kind + " " + r.name + (r.value ? "=" + *r.value : ""), expected[i]);
    EXPECT_EQ(r.seq, i + 1);
  }
  EXPECT_EQ(records[3].parameters, (std::vector<Services::AnalyticsParameter>{{"zubId", std::string("id-1")},
                                                                              {"cScore", std::string("0.1")}}));
}

struct ConversionCase {
  const char* name;
  const char* environment;  // as BLOCKPUZZLE_ATTRIBUTION would say it
  const char* callback;     // "success", "fail" or "" (none)
  const char* status;       // af_status, or the error text
  const char* mediaSource;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public LocalServices, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, ArrivesOnTheMainThreadInALaterFrameAfterStart) {
  const ConversionCase& c = GetParam();
  ConversionScenario scenario = ConversionScenario::Parse(c.environment);
  scenario.delayFrames = 3;
  Install(scenario);
  auto& attribution = Services::Attribution();
  attribution.InitSDK("devkey", "", &listener);
  Frames(5);
  EXPECT_TRUE(listener.calls.empty()) << "conversion data before StartSDK";
  const long long started = Engine::Time::frameCount();
  attribution.StartSDK();
  EXPECT_TRUE(listener.calls.empty()) << "conversion data inside StartSDK";
  Frames(10);
  if (!*c.callback) {
    EXPECT_TRUE(listener.calls.empty());
    return;
  }
  ASSERT_EQ(listener.calls.size(), 1u) << "once per launch";
  EXPECT_EQ(listener.calls[0].frame, started + 3);
  EXPECT_EQ(listener.calls[0].what, c.callback);
  if (std::string(c.callback) == "fail") {
    EXPECT_EQ(listener.calls[0].text, c.status);
    return;
  }
  const auto data = nlohmann::json::parse(listener.calls[0].text);
  EXPECT_EQ(data.value("af_status", ""), c.status);
  EXPECT_EQ(data.value("media_source", "absent"), c.mediaSource);
  EXPECT_EQ(data.value("is_first_launch", ""), "true");
  for (const auto& [key, value] : data.items()) EXPECT_TRUE(value.is_string()) << key << " is not text";
}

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
  EXPECT_EQ(first.size(), first.find('-') + 20) << first;
  Install();
  EXPECT_EQ(Services::Attribution().GetAppsFlyerId(), first);
  ConversionScenario later;
  later.delayFrames = 1;
  Install(later);
  Services::Attribution().InitSDK("k", "", &listener);
  Services::Attribution().StartSDK();
  Frames(2);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(listener.calls[0].text).value("is_first_launch", ""), "false");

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
  Frames(60);
  EXPECT_TRUE(listener.calls.empty());
}

}  // namespace
