/*
 * Gives each thread its own generator, built on first use from FreshSeed, so drawing numbers
 * shares no generator state between threads. SetRunSeed makes the sequences repeatable.
 */
#include "game/ThreadSafeRandom.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {
thread_local std::unique_ptr<ThreadSafeRandom::Generator> _local;
}

ThreadSafeRandom::Generator::Generator(std::uint32_t seed) : _state(0x9E3779B97F4A7C15ULL ^ seed) {
  NextUInt();  // spreads small seeds before the first use
}

std::uint32_t ThreadSafeRandom::Generator::NextUInt() {
  // splitmix64: good spread from any seed, including 0
  std::uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int ThreadSafeRandom::Generator::Next(int min, int max) {
  if (max <= min) return min;
  // Widening to 64 bits keeps max - min from overflowing for far-apart bounds. The product's high
  // half scales the draw: for Next(3, 7) the span is 4, and a draw of 0x80000000 gives 2, so 5.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>((NextUInt() * span) >> 32));
}

std::uint32_t ThreadSafeRandom::FreshSeed() {
  if (_runSeed) return *_runSeed;
  auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
  auto id = static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  return static_cast<std::uint32_t>(ticks) * 31u + id;
}

ThreadSafeRandom::Generator& ThreadSafeRandom::ThisThreadsRandom() {
  if (!_local) _local = std::make_unique<Generator>(FreshSeed());
  return *_local;
}

void ThreadSafeRandom::SetRunSeed(std::optional<std::uint32_t> seed) {
  _runSeed = seed;
  // Replaces only the calling thread's generator, which ends references obtained earlier from
  // ThisThreadsRandom; generators already made by other threads carry on. With nullopt this
  // thread's generator also continues its sequence.
  if (seed) _local = std::make_unique<Generator>(*seed);
}
