// One analytics event with the full standard parameter set and an app profile's parameters,
// both conversions included, and the start-up load of a saved analytics record. BM_SendEvent
// measures the SDK's own work per event (silent services); BM_SendEventRecorded adds what the
// program does with it: both copies written to the local services' journal on disk.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Local/LocalServices.h"
#include "tests/zub-sdk/TestProfile.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace {

using ZUB::Helpers::ZUBAnalytics;

// A data folder with an open store, a scene holding the service and a registered profile
// with parameters like the game's.
class AnalyticsBench {
 public:
  AnalyticsBench() {
    Engine::Preferences::Open(_folder.path());
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    ZUBAnalytics::ResetProcessState();
    _scene = std::make_unique<Engine::Scene>();
    auto& host = _scene->CreateGameObject("ZUBLifecycle");
    auto& profile = host.AddComponent<TestDoubles::TestProfile>();
    profile.analyticsParams = {{"cLevel", int32_t{12}},         {"cLTGamesStarted", int32_t{140}},
                           {"cLTGamesWon", int32_t{96}},    {"cBestScore", int64_t{48210}},
                           {"cBoardSize", std::string("9")}, {"cLTRevenue", *ZUB::DecimalFromText("1.2345")}};
    profile.afUserProperties = {{"cLevel", int32_t{12}}, {"cLTGamesWon", int32_t{96}}};
    ZUB::Helpers::ZUBUniquesBridge::Init(&profile);
  }
  ~AnalyticsBench() {
    _scene.reset();
    ZUBAnalytics::ResetProcessState();
    Engine::Preferences::Close();
  }
  const std::string& folder() const { return _folder.path(); }
  AnalyticsBench(const AnalyticsBench&) = delete;
  AnalyticsBench& operator=(const AnalyticsBench&) = delete;

 private:
  Bench::SilentLog _quiet;
  Bench::TempFolder _folder;
  std::unique_ptr<Engine::Scene> _scene;
};

// A player some weeks in: every field set, the banks with long fractions.
void PrepareReturningPlayer(ZUBAnalytics& analytics) {
  analytics.Init();
  analytics.MakeAndSetIdsAndGroups();
  auto& data = analytics.Data;
  data.installTimestamp = 1'700'000'000'000;
  data.previousSeshEndTimestamp = 1'702'000'000'000;
  data.cLTSeshCount = 57;
  data.cDaysActive = 23;
  data.seshTimeBank = *ZUB::DecimalFromText("412.0166666666666666666");
  data.lifetimeSeshTimeBank = *ZUB::DecimalFromText("73410.4833333333333333");
  data.lastLaunchVersion = "1.4.2";
  analytics.SaveData();
}

void BM_SendEvent(benchmark::State& state) {
  AnalyticsBench bench;
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  PrepareReturningPlayer(analytics);
  for (auto _ : state) analytics.SendEvent("cGameStarted");
  if (analytics.PendingEventCount() != 0) state.SkipWithError("events were left waiting");
}
BENCHMARK(BM_SendEvent)->Unit(benchmark::kMicrosecond);

void BM_SendEventRecorded(benchmark::State& state) {
  AnalyticsBench bench;
  Services::LocalServicesSettings settings;
  settings.analyticsReadyAfterFrames = 0;
  Services::InstallLocalServices(bench.folder(), settings);
  Services::Analytics().CreateApp();
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  PrepareReturningPlayer(analytics);
  for (auto _ : state) analytics.SendEvent("cGameStarted");
  if (analytics.PendingEventCount() != 0) state.SkipWithError("events were left waiting");
  if (Services::LocalJournal()->skipped() != 0) state.SkipWithError("records were not written");
  Services::ShutdownLocalServices();
}
BENCHMARK(BM_SendEventRecorded)->Unit(benchmark::kMicrosecond);

void BM_InitWithSavedRecord(benchmark::State& state) {
  AnalyticsBench bench;
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  PrepareReturningPlayer(analytics);
  for (auto _ : state) {
    ZUBAnalytics::ResetProcessState();
    analytics.Init();
  }
  if (analytics.Data.cLTSeshCount != 57) state.SkipWithError("the saved record was not loaded");
}
BENCHMARK(BM_InitWithSavedRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
