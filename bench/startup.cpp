// A start-up up to its first drawn frame, as the program runs it: the store opened, the
// generated assets made, the game scene built and one frame stepped and drawn at 540 x 960.
// Three ways to the assets: generated with no cache (as before the cache existed), generated
// into an empty data folder's cache (a first start), and read from the cache (every later one).
#include <benchmark/benchmark.h>

#include <optional>

#include "engine/art/AssetCache.h"
#include "engine/backends/HeadlessBackend.h"
#include "GameStart.h"

namespace {

void StartToFirstFrame(const std::string& dataDir, Bench::AssetSource source) {
  Bench::GameStart start(dataDir, source);
  Engine::HeadlessBackend backend(540, 960);
  backend.PollEvents(*start.scene);
  start.scene->Step(1.0f / 60);
  backend.Present(*start.scene);
}

void BM_StartUp(benchmark::State& state) {
  const int kind = int(state.range(0));
  std::optional<Bench::TempFolder> returning;
  if (kind == 2) {
    returning.emplace();
    StartToFirstFrame(returning->path(), Bench::AssetSource::Cache);  // leaves the cache behind
  }
  for (auto _ : state) {
    if (returning) {
      StartToFirstFrame(returning->path(), Bench::AssetSource::Cache);
      continue;
    }
    // Making and removing the scratch folder is no part of a start.
    state.PauseTiming();
    std::optional<Bench::TempFolder> fresh(std::in_place);
    state.ResumeTiming();
    StartToFirstFrame(fresh->path(), kind == 0 ? Bench::AssetSource::Generate : Bench::AssetSource::Cache);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
  state.SetLabel(kind == 0 ? "no cache" : kind == 1 ? "first start, cache written" : "cache read");
  if (kind == 2 && !Engine::GeneratedAssets::Shared().fromCache()) state.SkipWithError("the cache was not read");
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The assets alone, the same three ways.
void BM_GeneratedAssets(benchmark::State& state) {
  Bench::SilentLog quiet;
  auto& assets = Engine::GeneratedAssets::Shared();
  const int kind = int(state.range(0));
  Bench::TempFolder folder;
  assets.SetCacheDir(kind == 0 ? std::string() : folder.path());
  if (kind == 2) assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  for (auto _ : state) {
    if (kind == 1) {
      state.PauseTiming();
      std::filesystem::remove(Engine::Art::AssetCache(folder.path(), 0).path());
      state.ResumeTiming();
    }
    assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  }
  if (kind == 2 && !assets.fromCache()) state.SkipWithError("the cache was not read");
  state.SetLabel(kind == 0 ? "no cache" : kind == 1 ? "generated, cache written" : "cache read");
  assets.SetCacheDir({});
}
BENCHMARK(BM_GeneratedAssets)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
