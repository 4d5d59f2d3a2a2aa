#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace Engine {

namespace {
// PCG32 (XSH RR, 64-bit state): small, fast and statistically sound; its output is defined by
// the algorithm alone, so seeds replay identically everywhere.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;

RandomGenerator global;
bool seeded = false;

RandomGenerator& Global() {
  if (!seeded) {
    std::random_device device;
    Random::InitState(device());
  }
  return global;
}
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed, std::uint64_t stream) {
  _state.state = 0;
  _state.increment = (stream << 1u) | 1u;
  NextUInt();
  _state.state += seed;
  NextUInt();
}

void RandomGenerator::SetState(State s) {
  s.increment |= 1u;  // the increment must be odd for a full period
  _state = s;
}

std::uint32_t RandomGenerator::NextUInt() {
  const std::uint64_t old = _state.state;
  _state.state = old * kMultiplier + _state.increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int min, int max) {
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

float RandomGenerator::value() {
  // 24 bits over 2^24 - 1 steps, so both 0 and 1 are reachable and every step is exact.
  return float(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
  const float t = value();
  const float lo = std::min(min, max), hi = std::max(min, max);
  // Rounding of min + span * t may step a hair outside; keep the promise of the bounds.
  return std::clamp(min + (max - min) * t, lo, hi);
}

void Random::InitState(std::uint32_t seed) { InitState(std::uint64_t(seed), kStream); }

void Random::InitState(std::uint64_t seed, std::uint64_t stream) {
  global.Seed(seed, stream);
  seeded = true;
}

Random::State Random::state() { return Global().state(); }

void Random::SetState(State s) {
  global.SetState(s);
  seeded = true;
}

std::uint32_t Random::NextUInt() { return Global().NextUInt(); }
int Random::Range(int min, int max) { return Global().Range(min, max); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
float Random::value() { return Global().value(); }

}  // namespace Engine
