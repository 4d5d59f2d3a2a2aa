// Ads in the program's game scene with the local ad network: one frame drawn while the ad
// screen covers the game or the banner shows (against the same frame without either), and a
// whole show cycle
// (show, display, the viewer's close, the reload) with the memory the process holds before and
// after, so that thousands of shows can be seen to leave nothing behind.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/backends/HeadlessBackend.h"
#include "GameStart.h"
#include "services/Ads/AdScreen.h"
#include "services/Ads/LocalAdMediation.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace {

using ZUB::Helpers::ZUBAdHelper;

// Ads that are ready in a frame or two and close themselves (countdowns of 0.05 s of real time).
Services::LocalServicesSettings QuickAds(bool autoClose) {
  const std::string text = std::string(R"({"initDelaySeconds": 0.02, "defaults": {"loadLatencySeconds": 0.02,
      "countdownSeconds": 0.05, "closeableAfterSeconds": 0)") +
                           (autoClose ? R"(, "autoCloseSeconds": 0.05)" : "") + "}}";
  Services::LocalServicesSettings settings;
  std::string error;
  if (auto ads = Services::AdBehaviour::FromText(text, error)) settings.ads = std::move(*ads);
  return settings;
}

// Resident memory of this process in KiB.
double ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Steps until `done` holds or `limit` frames passed; the frames it took.
template <class Done>
int StepUntil(Engine::Scene& scene, Done done, int limit = 600) {
  int frames = 0;
  while (!done() && frames < limit) {
    scene.Step(1.0f / 60);
    ++frames;
  }
  return frames;
}

const std::optional<std::string>& RewardedUnit() {
  static const std::optional<std::string> unit = Specials::Get("APPLOVIN_REWARDED_CNTU");
  return unit;
}

// The local network's banner is on the screen with an ad up.
bool BannerShows() {
  const auto* network = dynamic_cast<const Services::LocalAdMediation*>(&Services::AdMediation());
  const auto* profile = ZUB::Helpers::ZUBUniquesBridge::Shared();
  const auto unit = profile ? profile->APPLOVIN_BANNER_ID() : std::nullopt;
  return network && unit && network->ViewScreenRect(Services::AdFormat::Banner, *unit).has_value();
}

enum class Cover { Nothing, AdScreen, Banner };

void BM_DrawnFrame(benchmark::State& state, Cover cover) {
  Bench::TempFolder data;
  Bench::GameStart start(data.path(), Bench::AssetSource::Generate, QuickAds(false));
  Engine::Scene& scene = *start.scene;
  auto& helper = ZUBAdHelper::Shared();
  // Forced on before the ad services are ready, so their start-up requests the banner.
  if (cover == Cover::Banner) ZUB::Saving::ZUBSave::SaveInt("zubAdsMode", 2);
  StepUntil(scene, [&] { return helper.IsRewardedReady(RewardedUnit()); });
  if (cover == Cover::AdScreen) {
    helper.ShowFull(RewardedUnit(), true);
    StepUntil(scene, [] { return Services::AdScreen::Showing(); });
  }
  if (cover == Cover::Banner) StepUntil(scene, BannerShows);
  Engine::HeadlessBackend backend(540, 960);
  backend.Present(scene);
  for (auto _ : state) {
    scene.Step(1.0f / 60);
    backend.Present(scene);
  }
  if (cover == Cover::AdScreen && !Services::AdScreen::Showing()) state.SkipWithError("the ad screen went away");
  if (cover == Cover::Banner && !BannerShows()) state.SkipWithError("the banner never showed");
}
BENCHMARK_CAPTURE(BM_DrawnFrame, GameOnly, Cover::Nothing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, UnderAdScreen, Cover::AdScreen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, WithBanner, Cover::Banner)->Unit(benchmark::kMillisecond);

// One iteration: a rewarded show to its close and the reload after it.
void BM_RewardedShowCycle(benchmark::State& state) {
  Bench::TempFolder data;
  Bench::GameStart start(data.path(), Bench::AssetSource::Cache, QuickAds(true));
  Engine::Scene& scene = *start.scene;
  auto& helper = ZUBAdHelper::Shared();
  auto ready = [&] { return helper.IsRewardedReady(RewardedUnit()); };
  StepUntil(scene, ready);
  // A first cycle warms the caches the later ones reuse.
  helper.ShowFull(RewardedUnit(), true);
  StepUntil(scene, [&] { return !helper.fullPresenting && ready(); });
  const double before = ResidentKiB();
  long frames = 0, shows = 0;
  for (auto _ : state) {
    if (!helper.ShowFull(RewardedUnit(), true)) {
      state.SkipWithError("the rewarded unit was not ready");
      break;
    }
    ++shows;
    frames += StepUntil(scene, [&] { return !helper.fullPresenting && ready(); });
  }
  state.counters["framesPerShow"] = shows ? static_cast<double>(frames) / static_cast<double>(shows) : 0;
  state.counters["rssGrowthKiB"] = ResidentKiB() - before;
  state.counters["helperRoutines"] = static_cast<double>(helper.RunningRoutineCount());
}
BENCHMARK(BM_RewardedShowCycle)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_RewardedShowCycle)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace
