// Preferences on a real file: single writes, atomic batches of 25 keys, reads, the save of one
// drop of the game, a dump of a large store, and a write while another program holds the lock.
// Only the public API is used, so that the same file measures an older build too.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/platform/Preferences.h"

namespace {

using Engine::Preferences;

// A store open in a fresh folder for one benchmark run.
class Store {
 public:
  Store() { Preferences::Open(_folder.path()); }
  ~Store() { Preferences::Close(); }
  const std::string& path() const { return _folder.path(); }

 private:
  Bench::TempFolder _folder;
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

// The shape of the game's save after a drop: three nested batches, 23 writes of which 11 repeat
// the stored value, and 9 reads of values the game wrote itself.
void Drop(int n) {
  Preferences::Batch save;
  {
    Preferences::Batch grid;
    Preferences::SetString("GridA", std::string(64, static_cast<char>('0' + n % 2)));
    Preferences::SetString("GridB", std::string(17, static_cast<char>('0' + n % 3)));
    Preferences::SetString("GridShieldsA", std::string(64, '0'));
    Preferences::SetString("GridShieldsB", std::string(17, '0'));
    grid.Commit();
  }
  {
    Preferences::Batch tray;
    for (int slot = 0; slot < 3; ++slot) {
      const std::string key = "Piece" + std::to_string(slot);
      Preferences::SetString(key, slot == n % 3 ? "L" + std::to_string(n) : "O2");
      Preferences::SetInt(key + "Rotation", slot == n % 3 ? n % 4 : 0);
    }
    Preferences::SetString("PieceSet", "classic");
    tray.Commit();
  }
  long long read = 0;
  for (const char* key : {"GamesPlayed", "TotalScore", "TotalMatches", "PiecesPlaced", "BestScore", "BestMatches",
                          "CurrentScore", "CurrentMatches", "CurrentPiecesPlaced"})
    read += Preferences::GetInt(key);
  benchmark::DoNotOptimize(read);
  Preferences::SetInt("GamesPlayed", 12);
  Preferences::SetInt("TotalScore", 1000 + n);
  Preferences::SetInt("TotalMatches", 300 + n / 4);
  Preferences::SetInt("PiecesPlaced", 500 + n);
  Preferences::SetInt("BestScore", 267792);
  Preferences::SetInt("BestMatches", 90);
  Preferences::SetInt("CurrentScore", n);
  Preferences::SetInt("CurrentMatches", n / 4);
  Preferences::SetInt("CurrentPiecesPlaced", n);
  Preferences::SetString("SaveLogId", "run-1");
  Preferences::SetInt("IsGameOver", 0);
  Preferences::SetInt("HapticsEnabled", 1);
  save.Commit();
}

void BM_DropSave(benchmark::State& state) {
  Store store;
  int n = 0;
  for (auto _ : state) Drop(n++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DropSave);

constexpr int kLargeStore = 200000;

// A folder holding a store of kLargeStore keys, made once.
const std::string& LargeStore() {
  static Bench::TempFolder folder;
  static const bool made = [] {
    Preferences::Open(folder.path());
    Preferences::Batch batch;
    for (int i = 0; i < kLargeStore; ++i) Preferences::SetString("key." + std::to_string(i), std::string(24, 'v'));
    batch.Commit();
    Preferences::Close();
    return true;
  }();
  benchmark::DoNotOptimize(made);
  return folder.path();
}

void BM_AllOfALargeStore(benchmark::State& state) {
  Preferences::Open(LargeStore(), Preferences::Access::ReadOnly);
  size_t count = 0;
  for (auto _ : state) count += Preferences::All().size();
  Preferences::Close();
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * kLargeStore);
}
BENCHMARK(BM_AllOfALargeStore)->Unit(benchmark::kMillisecond);

// What "prefs dump" does: open read-only, list every entry, close.
void BM_DumpALargeStore(benchmark::State& state) {
  const std::string& dir = LargeStore();
  size_t count = 0;
  for (auto _ : state) {
    Preferences::Open(dir, Preferences::Access::ReadOnly);
    count += Preferences::All().size();
    Preferences::Close();
  }
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * kLargeStore);
}
BENCHMARK(BM_DumpALargeStore)->Unit(benchmark::kMillisecond);

// Drops while another program holds the write lock: the mean, and the longest single drop (the
// frame a player would see stall).
void BM_DropWhileLocked(benchmark::State& state) {
  Bench::SilentLog quiet;
  Store store;
  Drop(0);
  sqlite3* other = nullptr;
  if (sqlite3_open((std::filesystem::path(store.path()) / "prefs.db").c_str(), &other) != SQLITE_OK ||
      sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(other);
    state.SkipWithError("the other program could not take the write lock");
    return;
  }
  double worst = 0;
  int n = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Drop(n++);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_DropWhileLocked)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
