/*
 * Checks the float helpers at the inputs where a plain cast or comparison goes wrong, such as
 * ties, negatives, NaN and huge values, and then the reading of hex colours. The functions are
 * called directly and share no state between tests.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Math.h"

using namespace Engine;

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 8388607.5 is the largest float with
// a fractional part, and its even neighbour is 8388608.
TEST(Mathf, RoundsHalvesToEven) {
  struct Case { float in; float out; };
  const Case cases[] = {
      {0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},     {-0.5f, 0},   {-1.5f, -2},
      {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.5001f, -3}, {7.0f, 7},    {0.0f, 0},
      {8388607.5f, 8388608.0f},  {1e9f, 1e9f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
}

// A cast truncates toward zero, so it would turn -0.5 into 0 where the floor is -1.
TEST(Mathf, FloorAndCeilTowardTheRightNeighbour) {
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
  EXPECT_EQ(Mathf::CeilToInt(3.0f), 3);
}

// Casting NaN or an out-of-range float to int is undefined in C++. These conversions give 0 for
// NaN and the nearest int limit otherwise.
TEST(Mathf, IntegerConversionsNeverOverflowOnBadData) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Mathf::RoundToInt(nan), 0);
  EXPECT_EQ(Mathf::FloorToInt(nan), 0);
  EXPECT_EQ(Mathf::RoundToInt(inf), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::CeilToInt(-inf), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
}

TEST(Mathf, MoveTowardsStopsExactlyOnTarget) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
  // A full step would reach 12; the result stops at 10.
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_EQ(Mathf::MoveTowards(-9.5f, -10, 3), -10);
}

// The tolerance grows with the operands: a gap of 0.5 passes at a million, while 0.000001 fails
// next to 0.
TEST(Mathf, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Color, FromHexReadsRgbAndRgba) {
  Color c = Color::FromHex("#3A7BD5");
  EXPECT_FLOAT_EQ(c.r, 0x3A / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 0x7B / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0xD5 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
  Color d = Color::FromHex("ff000080");
  EXPECT_EQ(d.r, 1);
  EXPECT_EQ(d.g, 0);
  EXPECT_FLOAT_EQ(d.a, 128 / 255.0f);
}

// "#12 456" has the right length but contains a space, so each character must be checked as well.
TEST(Color, FromHexGivesWhiteWhenMalformed) {
  for (const char* bad : {"", "#", "12345", "#1234567", "GG0000", "#12 456", "#123456789"})
    EXPECT_EQ(Color::FromHex(bad), Color::White()) << bad;
  EXPECT_EQ(Color::FromHex(nullptr), Color::White());
}
