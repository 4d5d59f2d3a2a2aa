/*
 * Builds each UUID from two 64-bit draws of a generator that is seeded once, on the first call,
 * then overwrites the fixed bits and prints the groups in hex.
 */
#include "engine/Uuid.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace Engine {

std::string NewUuidV4() {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  uint64_t high = generator(), low = generator();
  // Replaces the top digit of the third group: 0xABCD becomes 0x4BCD.
  high = (high & ~0xF000ULL) | 0x4000ULL;                               // version 4
  low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;          // the standard variant
  // The text takes 36 characters and a terminator, so 40 is enough.
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text.data();
}

}  // namespace Engine
