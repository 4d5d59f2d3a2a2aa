#include "engine/art/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Art {

namespace {

// Squared distances along one line to the nearest zero of `f` (0 inside, huge outside): the
// lower envelope of parabolas, linear in the line's length.
void DistanceLine(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  const int n = int(f.size());
  auto meet = [&](int q, int p) { return ((f[size_t(q)] + q * q) - (f[size_t(p)] + p * p)) / (2.0 * (q - p)); };
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<double>::infinity();
  z[1] = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[size_t(k)]);
    while (s <= z[size_t(k)]) s = meet(q, v[size_t(--k)]);  // z[0] is -inf: k stays >= 0
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = s;
    z[size_t(k) + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k) + 1] < q) ++k;
    const int p = v[size_t(k)];
    d[size_t(q)] = double(q - p) * (q - p) + f[size_t(p)];
  }
}

}  // namespace

// Distance (pixels) from every pixel of a w x h grid to the nearest pixel whose `inside` is set.
std::vector<float> DistanceField(const std::vector<bool>& inside, int w, int h) {
  const double far = 1e9;  // farther than any glyph is wide
  std::vector<double> grid(size_t(w * h));
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = inside[i] ? 0.0 : far;
  const int n = std::max(w, h);
  std::vector<double> f, d, z(size_t(n) + 1);
  std::vector<int> v(static_cast<size_t>(n));
  f.resize(size_t(h));
  d.resize(size_t(h));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[size_t(y)] = grid[size_t(y * w + x)];
    DistanceLine(f, d, v, z);
    for (int y = 0; y < h; ++y) grid[size_t(y * w + x)] = std::min(d[size_t(y)], far);
  }
  std::vector<float> out(size_t(w * h));
  f.resize(size_t(w));
  d.resize(size_t(w));
  for (int y = 0; y < h; ++y) {
    std::copy(grid.begin() + y * w, grid.begin() + (y + 1) * w, f.begin());
    DistanceLine(f, d, v, z);
    for (int x = 0; x < w; ++x) out[size_t(y * w + x)] = float(std::sqrt(d[size_t(x)]));
  }
  return out;
}

std::vector<float> DistanceToMask(const std::vector<float>& coverage, int w, int h) {
  std::vector<bool> inside(coverage.size());
  for (size_t i = 0; i < coverage.size(); ++i) inside[i] = coverage[i] >= 0.5f;
  return DistanceField(inside, w, h);
}

}  // namespace Engine::Art
