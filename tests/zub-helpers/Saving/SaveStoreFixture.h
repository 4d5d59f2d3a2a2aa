/*
 * Gives each derived test its own store: SetUp captures the log, opens preferences in the
 * temporary directory and installs a new desktop bridge. TearDown closes the preferences and
 * detaches the log.
 */
#pragma once
// A desktop save store over fresh preferences in a temporary directory, with the log captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace SaveTests {

class SaveStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
    Engine::Preferences::Open(dir.path().string());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
  }
  void TearDown() override {
    Engine::Preferences::Close();
    // The sink captured this, so it must go before the fixture does.
    Engine::Log::SetSink({});
  }
  int LogsMentioning(const std::string& text) const {
    int count = 0;
    // Counts lines, not occurrences within a line.
    for (const std::string& line : logs) count += line.find(text) != std::string::npos;
    return count;
  }
  TestSupport::TempDir dir;
  std::vector<std::string> logs;
};

}  // namespace SaveTests
