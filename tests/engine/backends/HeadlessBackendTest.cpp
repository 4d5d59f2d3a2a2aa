// The headless screen is bounded for every caller, not only the command line's.
#include <gtest/gtest.h>

#include <string>

#include "engine/backends/HeadlessBackend.h"

namespace {

using Engine::HeadlessBackend;

TEST(HeadlessBackendSize, SizesPastTheBoundAreBroughtWithinIt) {
  struct Case {
    int width, height;
    int expectWidth, expectHeight;  // 0: within the bound, about the asked shape
  };
  // Sides below 1 are raised to 1. The last case is the largest square whose area still fits a
  // 32-bit int (2,147,395,600); its exact result is left open with zeros and checked by its
  // properties.
  for (const Case& c : {Case{540, 960, 540, 960}, Case{0, -5, 1, 1}, Case{100000, 1, HeadlessBackend::kMaxSide, 1},
                        Case{1, 100000, 1, HeadlessBackend::kMaxSide}, Case{46340, 46340, 0, 0}}) {
    const HeadlessBackend backend(c.width, c.height);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_TRUE(HeadlessBackend::SizeAllowed(backend.width(), backend.height())) << what;
    if (c.expectWidth > 0) {
      EXPECT_EQ(backend.width(), c.expectWidth) << what;
      EXPECT_EQ(backend.height(), c.expectHeight) << what;
    } else {
      EXPECT_EQ(backend.width(), backend.height()) << what << ": the shape is kept";
      // The cast comes before the product so that it is computed in 64 bits. The lower limit keeps
      // the backend from shrinking the screen much further than the bound asks.
      EXPECT_GT(static_cast<long long>(backend.width()) * backend.height(), HeadlessBackend::kMaxPixels * 9 / 10) << what;
    }
    EXPECT_NE(backend.surface(), nullptr) << what;
  }
}

}  // namespace
