#pragma once
// The random picks and offsets of sound variety. A generator of their own, never the engine's
// game generator: whether a sound plays (muted or not, a pool that exists or not) must not
// change the pieces a seeded game deals. Seeded with the run's seed, so a seeded run also
// sounds the same. Integer ranges exclude the upper bound, float ranges include both.
// Main thread only.
#include <cstdint>

namespace SoundRandom {
void Seed(std::uint64_t seed);
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
}  // namespace SoundRandom
