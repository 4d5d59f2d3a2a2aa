#pragma once
// What the lifecycle tests stand on: a fresh save store, recording outside services (with the
// crash reporter's breadcrumbs), a fixed app identity and clock, a specials asset, and
// launches of the SDK's scene object as the program builds it: inactive, the lifecycle and a
// child profile added, then activated. A relaunch keeps the save store, as a new process does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AndroidClass.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "services/Crashes/CrashReporter.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/ServiceDoubles.h"
#include "zub-sdk/TestProfile.h"

namespace LifecycleTests {

class RecordingCrashes final : public Services::CrashReporter {
 public:
  std::vector<std::string> lines;
  void Log(const std::string& line) override { lines.push_back(line); }
  void SetCustomKey(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void RecordException(const std::string&) override {}
};

// Swallows the SDK's native log lines (developer mode, verbose "Init" lines).
class QuietNativeMisc final : public Engine::AndroidObject {
 public:
  std::string ClassName() const override { return kName; }
  Engine::AndroidValue Invoke(const std::string&, const Engine::AndroidArgs&) override { return {}; }
  Engine::AndroidValue GetField(const std::string&) override { return {}; }
  void SetField(const std::string&, const Engine::AndroidValue&) override {}
  static constexpr const char* kName = "com.zub.helpers.ZUBNativeMiscAndroid";
};

inline constexpr int64_t kInstallMs = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC
inline constexpr int64_t kSecond = 1000;
inline constexpr int64_t kHourMs = 3600 * kSecond;

class LifecycleFixture : public ::testing::Test {
 protected:
  using ZUBAnalytics = ZUB::Helpers::ZUBAnalytics;
  using ZUBLifecycle = ZUB::Helpers::ZUBLifecycle;
  using ZUBSave = ZUB::Saving::ZUBSave;

  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
    Engine::Time::Reset();
    Engine::Preferences::Open(dir.path().string());
    ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    Engine::AppInfo::SetIdentity("1.0.0", 10, "com.zub.test");
    std::filesystem::create_directories(dir.path() / "assets" / "specials");
    std::ofstream(dir.path() / "assets" / "specials" / "android.json") << R"({"APPSFLYER_DEV_KEY":"dev-key-1"})";
    Engine::AppInfo::SetAssetsDir(dir.path() / "assets");
    if (!Engine::AndroidClass::Find(QuietNativeMisc::kName)) {
      Engine::AndroidClass::Register(QuietNativeMisc::kName,
                                     std::make_shared<Engine::AndroidClassOf>(
                                         [](const Engine::AndroidArgs&) -> Engine::AndroidObjectRef {
                                           return std::make_shared<QuietNativeMisc>();
                                         }));
      registeredNative = true;
    }
    services.Install();
    auto recorder = std::make_unique<RecordingCrashes>();
    crashes = recorder.get();
    Services::InstallCrashReporter(std::move(recorder));
    ZUB::Helpers::ZUBUtilities::SetClockOverride([this] { return now; });
  }

  void TearDown() override {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    services.Uninstall();
    Services::InstallCrashReporter(nullptr);
    if (registeredNative) Engine::AndroidClass::Unregister(QuietNativeMisc::kName);
    Engine::AppInfo::Reset();
    Engine::Preferences::Close();
    Engine::Time::Reset();
    Engine::Log::SetSink({});
  }

  // A new process: a fresh scene whose SDK object wakes the lifecycle (the whole start-up).
  void Launch() {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    Engine::Time::Reset();
    services.log->calls.clear();
    crashes->lines.clear();
    scene = std::make_unique<Engine::Scene>();
    root = &scene->CreateGameObject("ZUBLifecycle", nullptr, false);
    lifecycle = &root->AddComponent<ZUBLifecycle>();
    profile = &scene->CreateGameObject("ZUBUniques", &root->transform()).AddComponent<TestDoubles::TestProfile>();
    root->SetActive(true);
  }

  // Active time: `seconds` of frames of `dt` seconds, the clock moving with them.
  void Run(double seconds, float dt = 1.0f) {
    for (double done = 0; done < seconds - 1e-9; done += dt) {
      now += static_cast<int64_t>(dt * 1000);
      scene->Step(dt);
    }
  }
  void Focus(bool hasFocus) { scene->SendApplicationFocus(hasFocus); }

  ZUBAnalytics::PersistentData& Record() { return ZUBAnalytics::Shared().Data; }

  // Names of the events the analytics service logged since the last launch, in order.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& call : services.log->AnalyticsEvents()) names.push_back(call.name);
    return names;
  }
  int Sent(const std::string& event) const {
    const auto names = Events();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
  // Events whose name begins with `prefix`.
  std::vector<std::string> SentStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& name : Events())
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
    return found;
  }
  // The breadcrumb steps (text after "ZUBLifecycle ") since the last launch.
  std::vector<std::string> Breadcrumbs() const {
    std::vector<std::string> steps;
    for (const auto& line : crashes->lines)
      if (line.rfind("ZUBLifecycle ", 0) == 0) steps.push_back(line.substr(13));
    return steps;
  }
  int LogsMentioning(const std::string& text) const {
    int count = 0;
    for (const auto& line : logs) count += line.find(text) != std::string::npos;
    return count;
  }

  std::vector<std::string> logs;  // first: the scene's teardown may still log
  TestSupport::TempDir dir;
  int64_t now = kInstallMs;
  TestDoubles::ServiceDoubles services;
  RecordingCrashes* crashes = nullptr;
  bool registeredNative = false;
  std::unique_ptr<Engine::Scene> scene;
  Engine::GameObject* root = nullptr;
  ZUBLifecycle* lifecycle = nullptr;
  TestDoubles::TestProfile* profile = nullptr;
};

}  // namespace LifecycleTests
