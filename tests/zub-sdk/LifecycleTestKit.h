#pragma once
// What the lifecycle tests stand on: the SDK's ground with its start-up needs (the crash
// reporter keeping the breadcrumbs), a specials asset, and launches of the SDK's scene object
// as the program builds it: inactive, the lifecycle and a child profile added, then activated.
// A relaunch keeps the save store, as a new process does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace LifecycleTests {

using SdkTests::kInstallMs;
using SdkTests::RecordingCrashes;
inline constexpr int64_t kSecond = 1000;
inline constexpr int64_t kHourMs = 3600 * kSecond;

class LifecycleFixture : public SdkTests::SdkStoreFixture {
 protected:
  using ZUBLifecycle = ZUB::Helpers::ZUBLifecycle;

  // No scene yet: each test launches its own.
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    std::filesystem::create_directories(dir.path() / "assets" / "specials");
    std::ofstream(dir.path() / "assets" / "specials" / "android.json") << R"({"APPSFLYER_DEV_KEY":"dev-key-1"})";
    Engine::AppInfo::SetAssetsDir(dir.path() / "assets");
  }

  // A new process: a fresh scene whose SDK object wakes the lifecycle (the whole start-up),
  // with `Profile` (a TestProfile) as the app profile.
  template <class Profile = TestDoubles::TestProfile>
  Profile& LaunchWith() {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBLegal::ResetProcessState();
    ZUB::Helpers::ZUBRateAndReview::ResetProcessState();
    Engine::Time::Reset();
    services.log->calls.clear();
    crashes->lines.clear();
    scene = std::make_unique<Engine::Scene>();
    if (sceneSetup) sceneSetup(*scene);
    root = &scene->CreateGameObject("ZUBLifecycle", nullptr, false);
    lifecycle = &root->AddComponent<ZUBLifecycle>();
    auto& made = scene->CreateGameObject("ZUBUniques", &root->transform()).AddComponent<Profile>();
    profile = &made;
    if (profileSetup) profileSetup(made);
    root->SetActive(true);
    return made;
  }
  void Launch() { LaunchWith(); }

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
  std::vector<std::string> Events() const { return TestDoubles::NamesOf(services.log->AnalyticsEvents()); }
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

  // Runs on each launch's fresh scene before the SDK's object is made (objects the start-up
  // finds, such as a popup manager).
  std::function<void(Engine::Scene&)> sceneSetup;
  // Runs on each launch's profile before the start-up (answers a test sets).
  std::function<void(TestDoubles::TestProfile&)> profileSetup;
  Engine::GameObject* root = nullptr;
  ZUBLifecycle* lifecycle = nullptr;
  TestDoubles::TestProfile* profile = nullptr;
};

}  // namespace LifecycleTests
