/*
 * Implements hex colour parsing and the scalar helpers that need more than a one-line formula. The
 * integer conversions work in double and end in SaturatingInt, so each float input has a defined
 * int result; Round and RoundToInt share RoundHalfEven.
 */
#include "engine/Math.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace Engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// NaN maps to 0 and out-of-range values saturate, so bad data never hits undefined behaviour.
int SaturatingInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

double RoundHalfEven(double v) {
  const double f = std::floor(v);
  const double frac = v - f;  // exact for every float input
  if (frac < 0.5) return f;
  if (frac > 0.5) return f + 1;
  // Only an exact half gets here: 2.5 has f = 2, which is even and stays, while 3.5 has f = 3 and
  // moves up to 4.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
}  // namespace

Color Color::FromHex(const char* hex) {
  if (!hex) return White();
  if (*hex == '#') ++hex;
  const size_t n = std::strlen(hex);
  if (n != 6 && n != 8) return White();
  // Alpha starts at 1, so six digits give an opaque colour. The pair "80" becomes 8 * 16 + 0 =
  // 128, then 128 / 255, about 0.502.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < n; i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return White();
    channels[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

namespace Mathf {

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target once it is within reach prevents overshoot: 9 towards 10 by 3 gives 10,
  // not 12.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b) {
  // Relative tolerance for large values, a few denormals' worth near zero.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   std::numeric_limits<float>::denorm_min() * 8);
  return std::fabs(b - a) < tolerance;
}

float Round(float v) {
  if (!std::isfinite(v)) return v;
  return static_cast<float>(RoundHalfEven(v));
}

int RoundToInt(float v) { return std::isfinite(v) ? SaturatingInt(RoundHalfEven(v)) : SaturatingInt(v); }
int FloorToInt(float v) { return SaturatingInt(std::floor(double(v))); }
int CeilToInt(float v) { return SaturatingInt(std::ceil(double(v))); }

}  // namespace Mathf
}  // namespace Engine
