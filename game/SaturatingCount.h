#pragma once
// Counters that run for years (games played, points ever scored, pieces generated) stop at the
// top of the int range instead of wrapping negative.
#include <algorithm>
#include <climits>

inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
