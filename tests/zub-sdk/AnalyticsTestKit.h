#pragma once
// What the analytics tests stand on: recording analytics, attribution and crash-reporter
// services, a small app profile with settable answers, and a fixture with a fresh save store,
// a scene, a fixed clock and a known app identity.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidClass.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"
#include "services/Crashes/CrashReporter.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace AnalyticsTests {

struct LoggedEvent {
  std::string name;
  std::vector<Services::AnalyticsParameter> parameters;
};

class RecordingAnalytics final : public Services::AnalyticsService {
 public:
  bool ready = true;
  std::vector<LoggedEvent> events;
  std::vector<std::pair<std::string, std::string>> userProperties;
  std::vector<std::string> userIds;

  void CreateApp() override {}
  bool IsReady() const override { return ready; }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(const std::string& name, const std::vector<Services::AnalyticsParameter>& parameters) override {
    events.push_back({name, parameters});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    userProperties.emplace_back(name, value);
  }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  void SetAllowAdPersonalizationSignals(bool) override {}

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.name);
    return names;
  }
};

struct AttributionEvent {
  std::string name;
  Services::AttributionParameters parameters;
  const std::string* Find(const std::string& key) const {
    for (const auto& [k, v] : parameters)
      if (k == key) return &v;
    return nullptr;
  }
};

class RecordingAttribution final : public Services::AttributionService {
 public:
  std::vector<AttributionEvent> events;
  std::vector<std::string> customerUserIds;

  void SetIsDebug(bool) override {}
  void InitSDK(const std::string&, const std::string&, Services::ConversionDataListener*) override {}
  void StartSDK() override {}
  void AnonymizeUser(bool) override {}
  void SetCustomerUserId(const std::string& id) override { customerUserIds.push_back(id); }
  std::string GetAppsFlyerId() override { return "af-device-1"; }
  void SendEvent(const std::string& name, const Services::AttributionParameters& parameters) override {
    events.push_back({name, parameters});
  }
  void SetSharingFilterForPartners(const std::vector<std::string>&) override {}

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.name);
    return names;
  }
};

class RecordingCrashes final : public Services::CrashReporter {
 public:
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> userIds;
  void Log(const std::string&) override {}
  void SetCustomKey(const std::string& key, const std::string& value) override { keys.emplace_back(key, value); }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  void RecordException(const std::string&) override {}
};

// An app profile whose analytics answers the test sets; every other hook answers nothing.
class AnalyticsTestProfile final : public ZUB::Helpers::ZUBUniquesBridge {
 public:
  using AdUnitId = ZUB::Helpers::AdUnitId;
  using AdUnitDictionary = ZUB::Helpers::AdUnitDictionary;
  using ParamDict = ZUB::Helpers::ParamDict;

  ParamDict eventParams;
  ParamDict afUserProperties;
  // The tag SetZUBTestTag writes when the record has none; what it answers.
  std::string tagToAssign = ",pd50,";
  bool answerChanged = true;
  int setTagCalls = 0;
  std::vector<std::optional<std::string>> tagsSeen;

  bool SetZUBTestTag() override {
    ++setTagCalls;
    auto& tag = ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag;
    tagsSeen.push_back(tag);
    if (!tag || tag->empty()) tag = tagToAssign;
    return answerChanged;
  }
  ParamDict UniqueAnalyticsEventParams() const override { return eventParams; }
  ParamDict UniqueAFUserProperties() const override { return afUserProperties; }
  ParamDict UniqueAdalytics2EventParams() const override { return {}; }
  ParamDict UniqueAdStateAnalyticsEventParams() const override { return {}; }

  bool SUPPORTS_ONRESUME_FULL() const override { return false; }
  AdUnitId APPLOVIN_INTERSTITIAL_ONRESUME() const override { return std::nullopt; }
  float MAX_ONRESUME_LOAD_TIME() const override { return 0; }
  bool USE_APS() const override { return false; }
  bool SUPPORTS_BANNER() const override { return false; }
  AdUnitId APPLOVIN_BANNER_ID() const override { return std::nullopt; }
  AdUnitId APPLOVIN_MREC_ID() const override { return std::nullopt; }
  float BANNER_REFRESH_TIME() const override { return 0; }
  bool SEND_ADALYTICS2() const override { return false; }
  int ADALYTICS2_SAMPLE_PCNT() const override { return 0; }
  bool SEND_AD_STATE_ANALYTICS() const override { return false; }
  int AD_STATE_SAMPLE_PCNT() const override { return 0; }
  bool SUPPORTS_REMOTE_CONTROL() const override { return false; }
  bool SHOW_USA_TC_OUTSIDE_OF_CALI() const override { return false; }
  std::vector<AdUnitId> allALInterstitialAdIds() const override { return {}; }
  std::vector<AdUnitId> allALRewardedAdIds() const override { return {}; }
  AdUnitDictionary apsIdFromALId() const override { return {}; }
  AdUnitDictionary alIdFromAPSId() const override { return {}; }
  std::vector<std::string> adIdsToSkipForCachingAndRefresh() const override { return {}; }
  nlohmann::ordered_json GetPersistentDataStruct() const override { return {}; }
  void SaveData() override {}
  void FinishInit() override {}
  void HandleStartOfSession() override {}
  void HandleOnApplicationFocusTrue() override {}
  void HandleOnApplicationFocusFalse() override {}
  void FirstSeshSDKsInitialized() override {}
  void ATTRequestRespondedTo() override {}
  void InitUniqueNonAdSDKs() override {}
  void InitUniqueAdSDKs() override {}
  void InitRemoteControl() override {}
  void RemoteControlFetchedAndActivated() override {}
  void InitializeAppHelpers() override {}
  void LogAppHelpers() override {}
  void MigrateFromNativeIfNeeded() override {}
  void AppSpecificNativeToAppMsg(const std::string&) override {}
  void MediatorInitAndStartupFinished() override {}
  bool ShowThisOnResumeFull(const void*, const AdUnitId&) override { return false; }
  bool AdGateSatisfied() const override { return false; }
  bool BannerEnabled() const override { return false; }
  ZUB::Helpers::BannerPosition UniqueBannerPosition() const override { return {}; }
  ZUB::Helpers::BannerPosition UniqueMRecPosition() const override { return {}; }
  void HandleDeleteDataRequest() override {}
  void EnableDoNotSell() override {}
  void DisableDoNotSell() override {}
  std::vector<std::string> GetUniqueKeywords() const override { return {}; }
  ZUB::Helpers::OrderedDict<ParamDict> CreateAdPlacementStatesSkeleton() const override { return {}; }
};

// A native misc class that swallows log lines, for runs in developer mode.
class QuietNativeMisc final : public Engine::AndroidObject {
 public:
  std::string ClassName() const override { return kName; }
  Engine::AndroidValue Invoke(const std::string&, const Engine::AndroidArgs&) override { return {}; }
  Engine::AndroidValue GetField(const std::string&) override { return {}; }
  void SetField(const std::string&, const Engine::AndroidValue&) override {}
  static constexpr const char* kName = "com.zub.helpers.ZUBNativeMiscAndroid";
};

inline constexpr int64_t kInstallMs = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC

class AnalyticsFixture : public ::testing::Test {
 protected:
  using ZUBAnalytics = ZUB::Helpers::ZUBAnalytics;
  using ZUBSave = ZUB::Saving::ZUBSave;

  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
    Engine::Time::Reset();
    Engine::Preferences::Open(dir.path().string());
    ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    Engine::AppInfo::SetIdentity("1.0.0", 10, "com.zub.test");
    if (!Engine::AndroidClass::Find(QuietNativeMisc::kName)) {
      Engine::AndroidClass::Register(QuietNativeMisc::kName, std::make_shared<Engine::AndroidClassOf>(
                                                                 [](const Engine::AndroidArgs&) -> Engine::AndroidObjectRef {
                                                                   return std::make_shared<QuietNativeMisc>();
                                                                 }));
      registeredNative = true;
    }
    auto a = std::make_unique<RecordingAnalytics>();
    auto b = std::make_unique<RecordingAttribution>();
    auto c = std::make_unique<RecordingCrashes>();
    analytics = a.get();
    attribution = b.get();
    crashes = c.get();
    Services::InstallAnalytics(std::move(a));
    Services::InstallAttribution(std::move(b));
    Services::InstallCrashReporter(std::move(c));
    ZUB::Helpers::ZUBUtilities::SetClockOverride([this] { return now; });
    ZUBAnalytics::ResetProcessState();
    scene = std::make_unique<Engine::Scene>();
    host = &scene->CreateGameObject("ZUBLifecycle");
  }

  void TearDown() override {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    Services::InstallAnalytics(nullptr);
    Services::InstallAttribution(nullptr);
    Services::InstallCrashReporter(nullptr);
    if (registeredNative) Engine::AndroidClass::Unregister(QuietNativeMisc::kName);
    Engine::AppInfo::Reset();
    Engine::Preferences::Close();
    Engine::Time::Reset();
    Engine::Log::SetSink({});
  }

  ZUBAnalytics& Service() { return ZUBAnalytics::Shared(); }
  // A registered profile on the lifecycle's object.
  AnalyticsTestProfile& Profile() {
    if (!profile) {
      profile = &host->AddComponent<AnalyticsTestProfile>();
      ZUB::Helpers::ZUBUniquesBridge::Init(profile);
    }
    return *profile;
  }
  void DevMode(bool on) { ZUBSave::SaveBool("isDevModeEnabled", on); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60);
  }
  int LogsMentioning(const std::string& text) const {
    int count = 0;
    for (const auto& line : logs) count += line.find(text) != std::string::npos;
    return count;
  }
  nlohmann::ordered_json StoredRecord() const {
    return nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBAnalytics::SAVE_KEY, "{}"));
  }

  std::vector<std::string> logs;  // first: the scene's teardown may still log
  TestSupport::TempDir dir;
  int64_t now = kInstallMs;
  RecordingAnalytics* analytics = nullptr;
  RecordingAttribution* attribution = nullptr;
  RecordingCrashes* crashes = nullptr;
  bool registeredNative = false;
  std::unique_ptr<Engine::Scene> scene;
  Engine::GameObject* host = nullptr;
  AnalyticsTestProfile* profile = nullptr;
};

// The analytics parameter named `name`, or nullptr.
inline const Services::AnalyticsParameter* FindParameter(const LoggedEvent& event, const std::string& name) {
  for (const auto& parameter : event.parameters)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

}  // namespace AnalyticsTests
