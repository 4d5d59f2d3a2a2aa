#include "zub-helpers/SoundRandom.h"

#include <chrono>

namespace SoundRandom {
namespace {

// PCG32 (XSH RR) on a stream of its own.
struct Generator {
  std::uint64_t state = 0;
  static constexpr std::uint64_t kIncrement = 0x5851F42D4C957F2Dull | 1u;

  void Seed(std::uint64_t seed) {
    state = 0;
    Next();
    state += seed;
    Next();
  }
  std::uint32_t Next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ull + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};

Generator& Shared() {
  static Generator g = [] {
    Generator made;
    made.Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return made;
  }();
  return g;
}

}  // namespace

void Seed(std::uint64_t seed) { Shared().Seed(seed); }

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Shared().Next() % span));
}

float Range(float minInclusive, float maxInclusive) {
  const double u = double(Shared().Next()) / 4294967295.0;
  return static_cast<float>(double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * u);
}

}  // namespace SoundRandom
