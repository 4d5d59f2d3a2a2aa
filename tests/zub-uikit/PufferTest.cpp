// The UI kit puffer: scales along its curves, the full-puff guard, loops, and a stopped
// puff never leaving InPuffing set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "UIKitTestKit.h"
#include "engine/scene/GameObject.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace UIKitTests {
namespace {

using QV::UIKit::UIKitPuffer;

// Steps a UIKitPuffer through fixed 1/60 s frames and reads back its local scale and its InPuffing
// flag. MakePuffer gives each puffer the same numbers, scale 1 to 2 in 30 frames and back in 15,
// so a test can work out the scale due at a given frame. A test starts a puff, advances with Frame
// or Run, then compares: landings must match exactly, while points along a curve get a small
// tolerance. Scale reads x alone; the first test checks that the three axes agree.
class UIKitPufferTest : public UIKitTest {
 protected:
  UIKitPuffer& MakePuffer(const std::string& name = "Puffed") {
    auto& p = scene.CreateGameObject(name).AddComponent<UIKitPuffer>();
    p.defaultScale = 1;
    p.puffScale = 2;
    p.puffInDuration = 0.5f;
    p.puffOutDuration = 0.25f;
    p.puffInCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    p.puffOutCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    return p;
  }
  static float Scale(const UIKitPuffer& p) { return p.transform().localScale().x; }
};

TEST_F(UIKitPufferTest, AFullPuffFollowsBothCurvesAndLandsExactly) {
  UIKitPuffer& p = MakePuffer();
  p.PuffFull();
  EXPECT_TRUE(p.InPuffing());
  EXPECT_FLOAT_EQ(Scale(p), 1.0f);
  for (int frame = 1; frame < 30; ++frame) {
    Frame();
    // The way from 1 to 2 has length 1, so the curve's value is added to the starting scale
    // without a factor.
    const float expected = 1 + p.puffInCurve.Evaluate(TAfter(frame, 0.5f));
    ASSERT_NEAR(Scale(p), expected, 1e-5) << "frame " << frame;
  }
  Run(1);
  EXPECT_EQ(Scale(p), 2.0f) << "ends exactly on puffScale";
  const Engine::Vector3 s = p.transform().localScale();
  EXPECT_TRUE(s.x == s.y && s.y == s.z);
  // The out part starts from 2 in this same frame and takes 15 frames.
  Run(7);
  // Seven of 15 frames on the linear curve give about 0.467, so the scale is near 1.533.
  EXPECT_NEAR(Scale(p), 2 - p.puffOutCurve.Evaluate(TAfter(7, 0.25f)), 1e-5);
  Run(8);
  EXPECT_EQ(Scale(p), 1.0f);
  EXPECT_FALSE(p.InPuffing());
}

TEST_F(UIKitPufferTest, PuffOutDuringAFullPuffIsIgnoredUnlessOverridePrevious) {
  for (bool overridePrevious : {false, true}) {
    SCOPED_TRACE(overridePrevious ? "override" : "guarded");
    UIKitPuffer& p = MakePuffer();
    p.overridePrevious = overridePrevious;
    p.PuffFull();
    Run(10);
    const float before = Scale(p);
    p.PuffOut();
    Frame();
    if (overridePrevious) {
      EXPECT_LT(Scale(p), before) << "heads back to defaultScale";
    } else {
      EXPECT_GT(Scale(p), before) << "the full puff keeps growing";
    }
    EXPECT_TRUE(p.InPuffing());
    // 11 of the full puff's 45 frames have passed, so the guarded case needs 34 more; 60 covers
    // both cases.
    Run(60);
    EXPECT_EQ(Scale(p), 1.0f);
    EXPECT_FALSE(p.InPuffing());
  }
}

TEST_F(UIKitPufferTest, LoopsRepeatTheWholePuff) {
  UIKitPuffer& p = MakePuffer();
  p.puffInDuration = p.puffOutDuration = 0.1f;
  // The second argument counts repeats after the first puff: 2 gives three puffs of 6 + 6 frames,
  // 36 in total, well inside the 120 stepped below.
  p.PuffFull(0, 2);
  int peaks = 0;
  for (int i = 0; i < 120; ++i) {
    Frame();
    // The out part starts in the frame that lands on 2, so a peak is seen for one frame and three
    // hits mean three puffs.
    if (Scale(p) == 2.0f) ++peaks;
  }
  EXPECT_EQ(peaks, 3);
  EXPECT_FALSE(p.InPuffing());
  EXPECT_EQ(Scale(p), 1.0f);
}

TEST_F(UIKitPufferTest, ADelayIsWaitedAndTheMidDelayIsRealTime) {
  UIKitPuffer& p = MakePuffer();
  p.midDelay = 0.49f;
  // Zero durations turn both parts into jumps, so a change of scale marks the frame in which a
  // wait ends.
  p.puffInDuration = p.puffOutDuration = 0;
  Engine::Time::SetTimeScale(0.5f);
  p.PuffFull(0.24f);  // 0.24 s of game time: 28.8 frames at half speed
  Run(28);
  EXPECT_EQ(Scale(p), 1.0f);
  // Frame 29 brings game time to 29 / 120 = 0.2417 s, just past the delay.
  Run(1);
  EXPECT_EQ(Scale(p), 2.0f);
  Run(29);  // the pause is 29.4 real frames, not 58.8
  EXPECT_EQ(Scale(p), 2.0f);
  Run(1);
  EXPECT_EQ(Scale(p), 1.0f);
  EXPECT_FALSE(p.InPuffing());
}

TEST_F(UIKitPufferTest, EveryWayOfStoppingClearsInPuffing) {
  const std::pair<const char*, std::function<void(UIKitPuffer&, UIKitPuffer&)>> stops[] = {
      {"StopPuffing", [](UIKitPuffer& p, UIKitPuffer&) { p.StopPuffing(); }},
      {"disabled", [](UIKitPuffer& p, UIKitPuffer&) { p.SetEnabled(false); }},
      {"object deactivated", [](UIKitPuffer& p, UIKitPuffer&) { p.gameObject().SetActive(false); }},
      {"another puffer's stop list", [](UIKitPuffer& p, UIKitPuffer& other) {
         other.stopPuffers.push_back(&p);
         other.PuffIn();
       }},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    UIKitPuffer& p = MakePuffer();
    UIKitPuffer& other = MakePuffer("Other");
    p.PuffFull();
    Run(5);
    ASSERT_TRUE(p.InPuffing());
    stop(p, other);
    // Read before another frame runs: the flag has to drop inside the stopping call itself.
    EXPECT_FALSE(p.InPuffing());
    const float at = Scale(p);
    Run(3);
    EXPECT_EQ(Scale(p), at) << "stopped where it was";
  }
}

TEST_F(UIKitPufferTest, ANewPuffReplacesTheRunningOneFromWhereItIs) {
  UIKitPuffer& p = MakePuffer();
  p.PuffIn();
  Run(15);
  const float mid = Scale(p);
  p.PuffOut();
  EXPECT_FLOAT_EQ(Scale(p), mid) << "out starts from the current scale";
  EXPECT_TRUE(p.InPuffing());
  // The way back takes the whole puffOutDuration, 15 frames, although it starts below puffScale.
  Run(15);
  EXPECT_EQ(Scale(p), 1.0f);
  EXPECT_FALSE(p.InPuffing());
}

TEST_F(UIKitPufferTest, ZeroOrNegativeDurationsLandAtOnceAndAnInactivePufferDoesNothing) {
  // NaN compares false with everything, so a test for duration <= 0 alone would not catch it.
  for (float duration : {0.0f, -1.0f, std::nanf("")}) {
    UIKitPuffer& p = MakePuffer();
    p.puffInDuration = duration;
    p.PuffIn();
    // No frame has run since PuffIn, so the landing has to happen within the call.
    EXPECT_EQ(Scale(p), 2.0f) << duration;
    EXPECT_FALSE(p.InPuffing());
  }
  UIKitPuffer& off = MakePuffer();
  off.SetEnabled(false);
  off.PuffFull();
  Run(2);
  EXPECT_FALSE(off.InPuffing());
  EXPECT_EQ(Scale(off), 1.0f);
}

}  // namespace
}  // namespace UIKitTests
