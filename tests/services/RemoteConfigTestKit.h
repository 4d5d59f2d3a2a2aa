#pragma once
// What the remote configuration tests share: a LocalRemoteConfig over a temporary folder and a
// manual clock, stepped by scene frames, with every task's completion written down.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "JournalTestKit.h"
#include "services/Local/LocalServices.h"
#include "services/RemoteConfig/LocalRemoteConfig.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace ServiceTests {

struct TaskLog {
  std::optional<Services::TaskResult> fetched;
  std::optional<bool> activated;  // set when an activation completed
  int fetchCalls = 0;
};

class RemoteConfigTest : public TestSupport::EngineTest {
 protected:
  RemoteConfigTest() { scene.CreateGameObject("Pump").AddComponent<Services::LocalServicesPump>(); }

  // A fresh service (the previous one dropped first), keeping its state in the folder.
  Services::LocalRemoteConfig& Make(std::string source, Services::RemoteConfigOutcome outcome = {},
                                    Services::HttpLimits http = {}) {
    service.reset();
    Services::LocalRemoteConfigSettings settings;
    settings.source = std::move(source);
    settings.outcome = outcome;
    settings.http = http;
    settings.stateFile = dir.path() / Services::LocalRemoteConfig::kStateFile;
    settings.clock = [this] { return now; };
    if (!journal) journal = std::make_shared<Services::ServiceJournal>(dir.path() / "journal", clock.Settings());
    service = std::make_unique<Services::LocalRemoteConfig>(journal, std::move(settings));
    return *service;
  }
  void Fetch() {
    log.fetched.reset();
    service->FetchAsync([this](Services::TaskResult r) {
      log.fetched = r;
      ++log.fetchCalls;
    });
  }
  void Activate() {
    log.activated.reset();
    service->ActivateAsync([this](Services::TaskResult, bool activated) { log.activated = activated; });
  }
  // Frames until `done` holds; the wall-clock bound only keeps a broken build from hanging.
  template <class Done>
  bool FramesUntil(Done done, int maxSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Fetch and activate, both waited for; whether anything new became active.
  bool FetchAndActivate() {
    Fetch();
    EXPECT_TRUE(FramesUntil([&] { return log.fetched.has_value(); })) << "the fetch never completed";
    Activate();
    EXPECT_TRUE(FramesUntil([&] { return log.activated.has_value(); })) << "the activation never completed";
    return log.activated.value_or(false);
  }
  std::vector<std::string> JournalKinds() const {
    std::vector<std::string> kinds;
    for (const auto& r : Services::ServiceJournal::Read(dir.path() / "journal").records)
      kinds.push_back(r.service + " " + r.kind + (r.name.empty() ? "" : " " + r.name));
    return kinds;
  }

  TestSupport::TempDir dir;
  ManualClock clock;
  LogLines logLines;
  int64_t now = 1'800'000'000'000;
  std::shared_ptr<Services::ServiceJournal> journal;
  TaskLog log;
  std::unique_ptr<Services::LocalRemoteConfig> service;  // last: dropped before the rest
};

}  // namespace ServiceTests
