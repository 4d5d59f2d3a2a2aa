#pragma once
// Counters that run for years (games played, points ever scored, pieces generated) stop at the
// top of the int range instead of wrapping negative.
#include <algorithm>
#include <climits>
#include <cstdint>

inline int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

inline int SaturatingAdd(int a, int b) { return ClampToInt(int64_t{a} + b); }
