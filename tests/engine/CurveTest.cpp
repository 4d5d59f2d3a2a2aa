/*
 * Checks how an animation curve turns a time into a value: cubic Hermite pieces between keys
 * sorted by time, each key written as time, value, in tangent and out tangent. Hand-computed
 * points fix the formula, and further tests cover times outside the keys, curves with too few
 * keys, infinite tangents, the ready-made shapes and JSON. Each test builds its own curves, so
 * none depends on another.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "support/LogLines.h"

using namespace Engine;

TEST(AnimationCurve, HermiteSegmentScalesTangentsByTheKeyInterval) {
  // Keys (0, 0, out 2) and (2, 1, in 0): dt = 2, m0 = 4, m1 = 0.
  // At t = 0.5 (u = 0.25): h00 = 0.84375, h10 = 0.140625, h01 = 0.15625 -> 0.5625 + 0.15625.
  AnimationCurve c({{0, 0, 0, 2}, {2, 1, 0, 0}});
  EXPECT_NEAR(c.Evaluate(0.5f), 0.71875f, 1e-6f);
  // u = 0.5: h10 = 0.125, h01 = 0.5 -> 0.5 + 0.5.
  EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
  // u = 0.75: h10 = 0.046875, h01 = 0.84375 -> 0.1875 + 0.84375.
  EXPECT_NEAR(c.Evaluate(1.5f), 1.03125f, 1e-6f);
}

// The other tangents are 0, so reading the wrong one would give 1 instead of 1.75.
TEST(AnimationCurve, UsesTheInTangentOfTheNextKey) {
  // Keys (1, 2, out 0) and (3, 0, in -3): dt = 2, m1 = -6. At u = 0.5:
  // h00 = 0.5, h01 = 0.5, h11 = -0.125 -> 1 + 0 + 0.75.
  AnimationCurve c({{1, 2, 0, 0}, {3, 0, -3, 0}});
  EXPECT_NEAR(c.Evaluate(2.0f), 1.75f, 1e-6f);
}

// The middle key arrives with slope 5 and leaves with slope -5. The curve has a corner there, yet
// both segments must meet at its value.
TEST(AnimationCurve, PassesThroughEveryKeyOfAMultiKeyCurve) {
  AnimationCurve c({{0, 0, 0, 1}, {0.5f, 3, 5, -5}, {1, -1, 2, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 3);
  EXPECT_FLOAT_EQ(c.Evaluate(1), -1);
  // Second segment, u = 0.5, dt = 0.5: m0 = -2.5, m1 = 1 -> 1.5 - 0.3125 - 0.5 - 0.125.
  EXPECT_NEAR(c.Evaluate(0.75f), 0.5625f, 1e-6f);
}

// Outside the keys the end values hold, with no extrapolation. NaN is neither before nor after a
// key, and is expected to give the first key's value.
TEST(AnimationCurve, ClampsOutsideTheKeyRange) {
  AnimationCurve c({{1, 10, 0, 50}, {2, 20, 50, 0}});
  EXPECT_EQ(c.Evaluate(-100), 10);
  EXPECT_EQ(c.Evaluate(0.999f), 10);
  EXPECT_EQ(c.Evaluate(2.001f), 20);
  EXPECT_EQ(c.Evaluate(1e9f), 20);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 10);
}

// An empty curve gives 0. A single key gives its value on both sides, however steep its tangents.
TEST(AnimationCurve, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
  EXPECT_EQ(AnimationCurve({{5, 7, 100, 100}}).Evaluate(-1), 7);
  EXPECT_EQ(AnimationCurve({{5, 7, 100, 100}}).Evaluate(6), 7);
  EXPECT_EQ(AnimationCurve::Constant(4).Evaluate(123), 4);
}

// Infinity put through the polynomial would give infinite or NaN results. The segment holds its
// left value instead and jumps when the next key's time is reached.
TEST(AnimationCurve, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve c({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(c.Evaluate(0.99f), 1);
  EXPECT_EQ(c.Evaluate(1), 5);
}

TEST(AnimationCurve, KeysAreSortedWhateverTheOrderGiven) {
  AnimationCurve c({{1, 1, 1, 1}, {0, 0, 1, 1}});
  EXPECT_EQ(c.keys().front().time, 0);
  // With end values 0 and 1 and slopes of 1, the segment is the straight line value = time.
  EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-6f);
  // The new key must land between the two others, at index 1, because evaluation relies on time
  // order.
  c.AddKey({0.5f, 9, 0, 0});
  EXPECT_EQ(c.keys()[1].value, 9);
  EXPECT_EQ(c.Evaluate(0.5f), 9);
}

TEST(AnimationCurve, LinearAndEaseInOutConstructors) {
  auto lin = AnimationCurve::Linear(0, 2, 4, 10);
  for (float t : {0.0f, 1.0f, 2.5f, 4.0f}) EXPECT_NEAR(lin.Evaluate(t), 2 + 2 * t, 1e-5f) << t;
  auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep 3u^2 - 2u^3
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  auto flat = AnimationCurve::Linear(1, 3, 1, 8);  // zero-length: the end value
  // Time 0 lies before the curve, where an ordinary clamp to the start would give 3.
  EXPECT_EQ(flat.Evaluate(0), 8);
}

TEST(AnimationCurve, LoadsFromJsonAndRoundTrips) {
  auto c = AnimationCurve::FromJsonText(
      R"({"keys": [{"time":0,"value":0,"inTangent":0,"outTangent":2}, {"time":2,"value":1}]})");
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].outTangent, 2);
  EXPECT_EQ(c.keys()[1].inTangent, 0);  // absent tangents are 0
  // The same keys as in the first Hermite test, hence the same value.
  EXPECT_NEAR(c.Evaluate(0.5f), 0.71875f, 1e-6f);
  EXPECT_EQ(AnimationCurve::FromJson(c.ToJson()), c);
}

// An absent tangent is accepted as 0, but a null one is malformed, as are a missing value, a time
// given as text and a number too large for a double. One bad key empties the whole curve.
TEST(AnimationCurve, MalformedJsonLogsAndGivesAnEmptyCurve) {
  const char* bad[] = {
      "not json",
      "[]",
      R"({"key": []})",
      R"({"keys": {}})",
      R"({"keys": [1, 2]})",
      R"({"keys": [{"time": 0}]})",
      R"({"keys": [{"time": "0", "value": 1}]})",
      R"({"keys": [{"time": 0, "value": 1, "outTangent": null}]})",
      R"({"keys": [{"time": 0, "value": 1e999}]})",
  };
  for (const char* text : bad) {
    // A new capture for each text, so the count of one line belongs to that text alone.
    TestSupport::LogLines log;
    auto c = AnimationCurve::FromJsonText(text, "test curve");
    EXPECT_TRUE(c.empty()) << text;
    ASSERT_EQ(log.lines.size(), 1u) << text;
    EXPECT_NE(log.lines[0].text.find("test curve"), std::string::npos) << log.lines[0].text;
  }
}
