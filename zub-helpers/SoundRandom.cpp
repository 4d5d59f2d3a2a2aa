#include "zub-helpers/SoundRandom.h"

#include <chrono>

#include "engine/Random.h"

namespace SoundRandom {
namespace {

// A stream of its own, so even the same seed as the game's gives an unrelated sequence.
constexpr std::uint64_t kSoundStream = 0x5851F42D4C957F2Dull;

Engine::RandomGenerator& Shared() {
  static Engine::RandomGenerator g = [] {
    Engine::RandomGenerator made;
    made.Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
              kSoundStream);
    return made;
  }();
  return g;
}

}  // namespace

void Seed(std::uint64_t seed) { Shared().Seed(seed, kSoundStream); }

int Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }

float Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }

}  // namespace SoundRandom
