/*
 * Checks the PCG32 random numbers, both through the global Random functions and through a separate
 * RandomGenerator. The global state outlives each test, so a test seeds it before drawing values
 * that depend on it. Fixed seeds also make the statistical checks repeatable: they give the same
 * result on every run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "engine/Random.h"

using namespace Engine;

TEST(Random, ASeedReplaysTheSameSequence) {
  // Mixes integer, float and unit draws, so a replay must also match in how far each kind moves
  // the sequence.
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(float(Random::Range(0, 1000)));
      out.push_back(Random::Range(-1.0f, 1.0f));
      out.push_back(Random::value());
    }
    return out;
  };
  Random::InitState(1234);
  auto first = draw();
  Random::InitState(1234);
  EXPECT_EQ(draw(), first);
  Random::InitState(1235);
  EXPECT_NE(draw(), first);
}

TEST(Random, MatchesThePublishedPcg32Sequence) {
  // The reference output of PCG32 seeded with state 42, stream 54.
  Random::InitState(42u, 54u);
  const std::uint32_t reference[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (auto r : reference) EXPECT_EQ(Random::NextUInt(), r);
}

// The second seeding rewinds the generator, so the integer and float draws start from the same
// position.
TEST(Random, SeededValuesNeverChange) {
  // Saved seeds and recorded scenarios replay only while these stay the same.
  Random::InitState(42u);
  EXPECT_EQ(Random::Range(0, 100), 44);
  EXPECT_EQ(Random::Range(0, 100), 23);
  EXPECT_EQ(Random::Range(0, 100), 95);
  Random::InitState(42u);
  EXPECT_FLOAT_EQ(Random::Range(0.0f, 1.0f), 0.442144781f);
  EXPECT_FLOAT_EQ(Random::value(), 0.236237362f);
}

TEST(Random, StateRestoresThePositionInTheSequence) {
  Random::InitState(7);
  // One draw first, so the saved state is a point inside the sequence and restoring it differs
  // from seeding again.
  Random::NextUInt();
  const Random::State saved = Random::state();
  const int a = Random::Range(0, 1 << 30);
  Random::SetState(saved);
  EXPECT_EQ(Random::Range(0, 1 << 30), a);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
  Random::InitState(99);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);  // every value in [-3, 3) appears
}

// When the upper bound is not above the lower one, the lower is returned and the bounds are not
// swapped. A span of one, from 4 to 5, leaves only 4.
TEST(Random, IntegerRangeWithEmptySpanReturnsMin) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(4, 5), 4);
}

// The width of this span is 2^32 - 1, which does not fit an int, so a signed subtraction of the
// bounds would overflow. The upper bound stays excluded even here.
TEST(Random, IntegerRangeCoversTheWholeIntSpan) {
  Random::InitState(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    const int v = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(v, std::numeric_limits<int>::max());
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangeStaysWithinBothBounds) {
  Random::InitState(5);
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(0.25f, 0.75f);
    ASSERT_GE(v, 0.25f);
    ASSERT_LE(v, 0.75f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    // Unlike the integer version, which returns the first bound, the float version draws between
    // bounds given in reverse.
    const float w = Random::Range(2.0f, -2.0f);  // reversed bounds
    ASSERT_GE(w, -2.0f);
    ASSERT_LE(w, 2.0f);
  }
  EXPECT_LT(lo, 0.26f);
  EXPECT_GT(hi, 0.74f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ValueReachesBothEnds) {
  // 2^24 steps: with enough draws both 0 and 1 show, proving the bound is inclusive.
  Random::InitState(11);
  bool zero = false, one = false;
  // One given value in 2^24 turns up about once in 16.8 million draws. The cap allows roughly
  // twelve times that, and the loop stops as soon as both ends have been seen.
  for (int i = 0; i < 200'000'000 && !(zero && one); ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    zero |= v == 0.0f;
    one |= v == 1.0f;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
}

TEST(RandomGenerator, AGeneratorOfItsOwnPlaysTheSameSequenceWithoutMovingTheGlobalOne) {
  Random::InitState(42u, 54u);
  const Random::State global = Random::state();
  RandomGenerator own;
  own.Seed(42u, 54u);
  // Equal seed and stream must give equal states before a single draw.
  EXPECT_EQ(own.state(), global);
  const std::uint32_t reference[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (auto r : reference) EXPECT_EQ(own.NextUInt(), r);
  for (int i = 0; i < 100; ++i) {
    const int v = own.Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    const float f = own.Range(0.8f, 1.2f);
    ASSERT_GE(f, 0.8f);
    ASSERT_LE(f, 1.2f);
  }
  // All the draws above came from the separate generator, so the global state must still equal the
  // copy taken at the start.
  EXPECT_EQ(Random::state(), global);
  // Another stream with the same seed is another sequence.
  RandomGenerator other;
  other.Seed(42u, 55u);
  // Seeded again to go back to its first draw; the two generators then differ only in the stream,
  // 54 against 55.
  own.Seed(42u, 54u);
  EXPECT_NE(other.NextUInt(), own.NextUInt());
}
