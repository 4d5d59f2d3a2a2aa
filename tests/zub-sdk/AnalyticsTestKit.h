#pragma once
// What the analytics tests stand on: the recording service doubles (and one for the crash
// reporter), the test profile taught to assign a tag, and a fixture with a fresh save store,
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
#include "ServiceDoubles.h"
#include "TestProfile.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace AnalyticsTests {

class RecordingCrashes final : public Services::CrashReporter {
 public:
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> userIds;
  void Log(const std::string&) override {}
  void SetCustomKey(const std::string& key, const std::string& value) override { keys.emplace_back(key, value); }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  void RecordException(const std::string&) override {}
};

// The test profile, assigning a tag as the game's does when the record has none.
class TaggingProfile final : public TestDoubles::TestProfile {
 public:
  TaggingProfile() { setTestTagResult = true; }
  std::string tagToAssign = ",pd50,";
  // The record's tag each time the hook ran.
  std::vector<std::optional<std::string>> tagsSeen;

  bool SetZUBTestTag() override {
    auto& tag = ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag;
    tagsSeen.push_back(tag);
    if (!tag || tag->empty()) tag = tagToAssign;
    return TestProfile::SetZUBTestTag();
  }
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
    doubles.Install();
    auto reporter = std::make_unique<RecordingCrashes>();
    crashes = reporter.get();
    Services::InstallCrashReporter(std::move(reporter));
    ZUB::Helpers::ZUBUtilities::SetClockOverride([this] { return now; });
    ZUBAnalytics::ResetProcessState();
    scene = std::make_unique<Engine::Scene>();
    host = &scene->CreateGameObject("ZUBLifecycle");
  }

  void TearDown() override {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    doubles.Uninstall();
    Services::InstallCrashReporter(nullptr);
    if (registeredNative) Engine::AndroidClass::Unregister(QuietNativeMisc::kName);
    Engine::AppInfo::Reset();
    Engine::Preferences::Close();
    Engine::Time::Reset();
    Engine::Log::SetSink({});
  }

  ZUBAnalytics& Service() { return ZUBAnalytics::Shared(); }
  // A registered profile on the lifecycle's object.
  TaggingProfile& Profile() {
    if (!profile) {
      profile = &host->AddComponent<TaggingProfile>();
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
  // --- what reached the services
  std::vector<TestDoubles::ServiceCall> AnalyticsEvents() const { return doubles.log->AnalyticsEvents(); }
  std::vector<TestDoubles::ServiceCall> AttributionEvents() const { return doubles.log->AttributionEvents(); }
  static std::vector<std::string> NamesOf(const std::vector<TestDoubles::ServiceCall>& calls) {
    std::vector<std::string> names;
    for (const auto& call : calls) names.push_back(call.name);
    return names;
  }
  std::vector<std::string> AnalyticsNames() const { return NamesOf(AnalyticsEvents()); }
  std::vector<std::string> AttributionNames() const { return NamesOf(AttributionEvents()); }
  // The values of one service's calls of `call` (ids, property values).
  std::vector<std::string> Values(const std::string& service, const std::string& call) const {
    std::vector<std::string> values;
    for (const auto& entry : doubles.log->Of(service, call)) values.push_back(entry.value);
    return values;
  }
  std::vector<std::pair<std::string, std::string>> UserProperties() const {
    std::vector<std::pair<std::string, std::string>> properties;
    for (const auto& entry : doubles.log->Of("analytics", "SetUserProperty")) properties.emplace_back(entry.name, entry.value);
    return properties;
  }

  nlohmann::ordered_json StoredRecord() const {
    return nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBAnalytics::SAVE_KEY, "{}"));
  }

  std::vector<std::string> logs;  // first: the scene's teardown may still log
  TestSupport::TempDir dir;
  int64_t now = kInstallMs;
  TestDoubles::ServiceDoubles doubles;
  RecordingCrashes* crashes = nullptr;
  bool registeredNative = false;
  std::unique_ptr<Engine::Scene> scene;
  Engine::GameObject* host = nullptr;
  TaggingProfile* profile = nullptr;
};

// The analytics parameter named `name` of a logged event, or nullptr.
inline const Services::AnalyticsParameter* FindParameter(const TestDoubles::ServiceCall& event, const std::string& name) {
  for (const auto& parameter : event.analyticsParameters)
    if (parameter.name == name) return &parameter;
  return nullptr;
}
// The text of an attribution event's parameter `key`, or nullptr.
inline const std::string* FindText(const TestDoubles::ServiceCall& event, const std::string& key) {
  for (const auto& [k, v] : event.attributionParameters)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace AnalyticsTests
