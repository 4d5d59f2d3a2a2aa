// Preferences throughput on a real file: single writes, atomic batches of 25 keys, reads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"

namespace {

using Engine::Preferences;

// A store in a fresh temporary directory for one benchmark run.
class Store {
 public:
  Store() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    _dir = mkdtemp(pattern.data()) ? pattern : std::string(".");
    Preferences::Open(_dir);
  }
  ~Store() {
    Preferences::Close();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }

 private:
  std::string _dir;
};

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("bench.key." + std::to_string(i));
  return keys;
}

void BM_SingleWrite(benchmark::State& state) {
  Store store;
  const auto keys = Keys(100);
  int i = 0;
  for (auto _ : state) {
    Preferences::SetInt(keys[i % 100], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SingleWrite);

void BM_Batch25(benchmark::State& state) {
  Store store;
  const auto keys = Keys(25);
  int n = 0;
  for (auto _ : state) {
    Preferences::Batch batch;
    for (const std::string& key : keys) Preferences::SetInt(key, n);
    batch.Commit();
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Batch25);

void BM_Read(benchmark::State& state) {
  Store store;
  const auto keys = Keys(100);
  for (int i = 0; i < 100; ++i) Preferences::SetInt(keys[i], i);
  int i = 0;
  long long sum = 0;
  for (auto _ : state) {
    sum += Preferences::GetInt(keys[i % 100], 0);
    ++i;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read);

void BM_ReadString(benchmark::State& state) {
  Store store;
  const auto keys = Keys(100);
  for (int i = 0; i < 100; ++i) Preferences::SetString(keys[i], std::string(64, 'a' + i % 26));
  int i = 0;
  size_t total = 0;
  for (auto _ : state) {
    total += Preferences::GetString(keys[i % 100]).size();
    ++i;
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadString);

}  // namespace
