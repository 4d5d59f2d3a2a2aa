#pragma once
// The ground most SDK tests stand on: a save store over fresh preferences in a temporary
// folder, the engine log captured, recording analytics and attribution services, an open scene
// (so the analytics service is a fresh component of this test), and the clock, screen and app
// facts put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/ServiceDoubles.h"

namespace SdkTests {

class SdkStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
    Engine::Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    services.Install();
    scene = std::make_unique<Engine::Scene>();
  }
  void TearDown() override {
    scene.reset();
    services.Uninstall();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    ZUB::Helpers::ZUBAnalytics::ResetProcessState();
    Engine::Screen::Reset();
    Engine::AppInfo::Reset();
    Engine::Preferences::Close();
    Engine::Log::SetSink({});
  }

  void SetDevMode(bool on) { ZUB::Saving::ZUBSave::SaveBool("isDevModeEnabled", on); }
  int LogsMentioning(const std::string& text) const {
    int count = 0;
    for (const std::string& line : logs) count += line.find(text) != std::string::npos;
    return count;
  }

  TestSupport::TempDir dir;
  std::vector<std::string> logs;
  TestDoubles::ServiceDoubles services;
  std::unique_ptr<Engine::Scene> scene;
};

}  // namespace SdkTests
