#pragma once
// The game's app profile over a fresh save store, with the analytics and attribution services
// recorded, the clock and the app's identity under the test's control. Relaunch() drops the
// profile and registers a new one, which loads the saved record as a new process would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/ServiceDoubles.h"

namespace TestSupport {

// The analytics event names recorded by the doubles, in order.
inline std::vector<std::string> EventNames(const TestDoubles::ServiceDoubles& doubles) {
  return TestDoubles::NamesOf(doubles.log->AnalyticsEvents());
}
inline int CountOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class ProfileTest : public ::testing::Test {
 protected:
  static constexpr int64_t kInstall = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC

  void SetUp() override {
    Engine::AppInfo::SetIdentity("1.0.0", 10, "com.test.blockpuzzle");
    Engine::Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    doubles.Install();
    ZUB::Helpers::ZUBUtilities::SetClockOverride([this] { return now; });
    Relaunch();
  }
  void TearDown() override {
    scene.reset();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    doubles.Uninstall();
    Engine::Preferences::Close();
    Engine::AppInfo::Reset();
  }

  // A new process: a new scene and profile, registered, its record loaded; the analytics
  // record keeps the install time.
  void Relaunch() {
    scene.reset();
    scene = std::make_unique<Engine::Scene>();
    ZUB::Helpers::ZUBAnalytics::Shared().Data.installTimestamp = kInstall;
    profile = &scene->CreateGameObject("ZUBUniques").AddComponent<ZUBUniques>();
    ZUB::Helpers::ZUBUniquesBridge::Init(profile);
  }
  // Seconds after the install.
  void At(double secondsAfterInstall) { now = kInstall + static_cast<int64_t>(secondsAfterInstall * 1000); }
  // The SDK's debug log (and the "_dev" copies of every event) while on.
  static void DevMode(bool on) { ZUB::Saving::ZUBSave::SaveBool("isDevModeEnabled", on); }
  std::vector<std::string> Events() const { return EventNames(doubles); }
  int Count(const std::string& name) const { return CountOf(Events(), name); }
  void ClearEvents() { doubles.log->calls.clear(); }
  bool Logged(const std::string& text) const { return log.Logged(text); }

  // First, so that it outlives everything that may log while the fixture ends.
  LogLines log;
  TempDir dir;
  TestDoubles::ServiceDoubles doubles;
  int64_t now = kInstall;
  std::unique_ptr<Engine::Scene> scene;
  ZUBUniques* profile = nullptr;
};

}  // namespace TestSupport
