#pragma once
// One random generator per thread, for shuffles (game decisions use Engine::Random).
// A thread's generator is created on first use, seeded from the tick count in milliseconds
// times 31 plus the thread's id (wrapping 32-bit arithmetic), unless a run seed is set: then
// every generator created afterwards, and the calling thread's own, start from that seed so a
// seeded run shuffles the same way every time.
#include <cstdint>
#include <optional>

class ThreadSafeRandom {
 public:
  // A small deterministic generator (xorshift-multiply); the same sequence on every platform.
  class Generator {
   public:
    explicit Generator(std::uint32_t seed);
    // An integer in [min, max); min when max <= min.
    int Next(int min, int max);
    int Next(int maxExclusive) { return Next(0, maxExclusive); }
    std::uint32_t NextUInt();

   private:
    std::uint64_t _state;
  };

  // The calling thread's generator, created on first use.
  static Generator& ThisThreadsRandom();

  // Seeds the calling thread's generator now and every generator created later; nullopt goes
  // back to tick-count seeds for generators created later.
  static void SetRunSeed(std::optional<std::uint32_t> seed);

 private:
  static std::uint32_t FreshSeed();
  static inline std::optional<std::uint32_t> _runSeed;
};
