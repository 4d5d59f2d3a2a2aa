#pragma once
// The engine's one global random generator for game decisions. Seed it with InitState to
// reproduce a whole game: for a seed, the sequence is the same on every run, build and
// platform (a PCG32 generator implemented here, not the standard library's distributions,
// whose output differs between library versions). Unseeded, it starts from a random seed.
// Main thread only, like every game decision.
#include <cstdint>

namespace Engine {

class Random {
 public:
  struct State {
    std::uint64_t state = 0;
    std::uint64_t increment = 0;
    bool operator==(const State&) const = default;
  };

  static void InitState(std::uint32_t seed);
  // Seeds one of the generator's 2^63 independent streams (InitState uses a fixed one).
  static void InitState(std::uint64_t seed, std::uint64_t stream);
  // Saves and restores the exact position in the sequence.
  static State state();
  static void SetState(State s);

  // An integer in [min, max): the upper bound is excluded. Returns min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both bounds included (either order of the bounds works).
  static float Range(float min, float max);
  // A float in [0, 1], both included.
  static float value();
  static float Value() { return value(); }
  // 32 uniformly random bits.
  static std::uint32_t NextUInt();
};

}  // namespace Engine
