#pragma once
#include <cstdint>

enum class HapticType : int32_t { Soft = 0, Light = 1, Medium = 2, Heavy = 3, Rigid = 4, Double = 5, Error = 6 };
// The types above, numbered 0 .. kHapticTypeCount - 1.
inline constexpr int kHapticTypeCount = 7;
