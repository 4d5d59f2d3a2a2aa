#pragma once
// Random offsets and picks for sound variety. Integer ranges exclude the upper bound, float
// ranges include both.
#include <random>

namespace SoundRandom {
inline std::mt19937& Generator() {
  static std::mt19937 g(12345u);
  return g;
}
inline int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}
inline float Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * float(Generator()() - Generator().min()) /
                            float(Generator().max() - Generator().min());
}
}  // namespace SoundRandom
