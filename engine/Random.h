#pragma once
// Seeded random numbers that replay identically: for a seed, the sequence is the same on every
// run, build and platform (a PCG32 generator implemented here, not the standard library's
// distributions, whose output differs between library versions). Main thread only.
//
// RandomGenerator is one generator; Random is the engine's one global generator for game
// decisions, seeded with InitState to reproduce a whole game (unseeded, it starts from a
// random seed). A subsystem whose draws must not move the game's sequence holds a
// RandomGenerator of its own on another stream.
#include <cstdint>

namespace Engine {

class RandomGenerator {
 public:
  struct State {
    std::uint64_t state = 0;
    std::uint64_t increment = 0;
    bool operator==(const State&) const = default;
  };

  // Seeds one of the generator's 2^63 independent streams.
  void Seed(std::uint64_t seed, std::uint64_t stream);
  // Saves and restores the exact position in the sequence.
  State state() const { return _state; }
  void SetState(State s);

  // An integer in [min, max): the upper bound is excluded. Returns min when max <= min.
  int Range(int min, int max);
  // A float in [min, max], both bounds included (either order of the bounds works).
  float Range(float min, float max);
  // A float in [0, 1], both included.
  float value();
  // 32 uniformly random bits.
  std::uint32_t NextUInt();

 private:
  State _state{0, 1};
};

class Random {
 public:
  using State = RandomGenerator::State;

  static void InitState(std::uint32_t seed);
  // Seeds one of the generator's 2^63 independent streams (InitState uses a fixed one).
  static void InitState(std::uint64_t seed, std::uint64_t stream);
  static State state();
  static void SetState(State s);

  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static float Value() { return value(); }
  static std::uint32_t NextUInt();
};

}  // namespace Engine
