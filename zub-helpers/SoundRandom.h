#pragma once
// Random offsets and picks for sound variety, from the engine's global generator so a seed
// reproduces a run. Integer ranges exclude the upper bound, float
// ranges include both.
#include "engine/Random.h"

namespace SoundRandom {
inline int Range(int minInclusive, int maxExclusive) { return Engine::Random::Range(minInclusive, maxExclusive); }
inline float Range(float minInclusive, float maxInclusive) { return Engine::Random::Range(minInclusive, maxInclusive); }
}  // namespace SoundRandom
