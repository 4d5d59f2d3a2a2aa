#pragma once
// The exact Euclidean distance transform the generated text art draws its outlines and glows
// from (two passes of the lower envelope of parabolas, linear in the picture's size).
#include <vector>

namespace Engine::Art {

// Distance (pixels) from every pixel of a w x h grid (row-major) to the nearest pixel whose
// `inside` is set; 0 on those pixels.
std::vector<float> DistanceField(const std::vector<bool>& inside, int w, int h);
// The same, to the nearest pixel that `coverage` (0..1 per pixel) covers by at least half.
std::vector<float> DistanceToMask(const std::vector<float>& coverage, int w, int h);

}  // namespace Engine::Art
