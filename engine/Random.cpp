#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace Engine {

namespace {
// PCG32 (XSH RR, 64-bit state): small, fast and statistically sound; its output is defined by
// the algorithm alone, so seeds replay identically everywhere.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;

Random::State current;
bool seeded = false;

std::uint32_t Step(Random::State& s) {
  const std::uint64_t old = s.state;
  s.state = old * kMultiplier + s.increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void EnsureSeeded() {
  if (seeded) return;
  std::random_device device;
  Random::InitState(device());
}
}  // namespace

void Random::InitState(std::uint32_t seed) { InitState(std::uint64_t(seed), kStream); }

void Random::InitState(std::uint64_t seed, std::uint64_t stream) {
  current.state = 0;
  current.increment = (stream << 1u) | 1u;
  Step(current);
  current.state += seed;
  Step(current);
  seeded = true;
}

Random::State Random::state() {
  EnsureSeeded();
  return current;
}

void Random::SetState(State s) {
  s.increment |= 1u;  // the increment must be odd for a full period
  current = s;
  seeded = true;
}

std::uint32_t Random::NextUInt() {
  EnsureSeeded();
  return Step(current);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-and-reject: unbiased for every span.
  std::uint64_t m = std::uint64_t(NextUInt()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
  // 24 bits over 2^24 - 1 steps, so both 0 and 1 are reachable and every step is exact.
  return float(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
  const float t = value();
  const float lo = std::min(min, max), hi = std::max(min, max);
  // Rounding of min + span * t may step a hair outside; keep the promise of the bounds.
  return std::clamp(min + (max - min) * t, lo, hi);
}

}  // namespace Engine
