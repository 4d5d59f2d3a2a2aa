/*
 * Runs the manager inside the fixture's scene and checks what one pass does: probes log which
 * changers ran, in which order and with which verdict, and the camera shows the size and position
 * written to it. Tests that care about the pass call UpdateAspectRatio directly; tests that care
 * about timing step frames instead. A manager is built before its probes, because a probe
 * registers itself while it wakes. Main, the tablet flag and the custom camera slot are static, so
 * loops that build several managers destroy each one before the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "support/LogLines.h"
#include "tests/zub-helpers/AspectRatioFixture.h"

namespace {

using AspectRatioTesting::AspectRatioTest;
using AspectRatioTesting::Probe;
using Strings = std::vector<std::string>;

// One screen size in pixels and the expected verdict. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique in the list.
struct RatioCase {
  const char* name;
  int width, height;
  bool tablet;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class AspectRatioTabletTest : public AspectRatioTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(AspectRatioTabletTest, TheRatioAgainstMaxRatioDecidesTheTablet) {
  const RatioCase& c = GetParam();
  Engine::Screen::SetSize(c.width, c.height);
  AspectRatioManager& manager = Manager([](AspectRatioManager& m) { m.phoneConfig.MaxRatio = 0.6f; });
  AddProbe("p");
  manager.UpdateAspectRatio();
  const float ratio = float(c.width) / float(c.height);
  EXPECT_FLOAT_EQ(manager.currentAspectRatio, ratio);
  EXPECT_FLOAT_EQ(AspectRatioManager::Aspect(), ratio);
  EXPECT_EQ(probeLog, Strings{c.tablet ? "p:tablet" : "p:phone"});
  EXPECT_EQ(AspectRatioManager::CurrentIsTablet(), c.tablet);
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectRatioTabletTest,
                         ::testing::Values(RatioCase{"phone_9_19_5", 1080, 2340, false},
                                           RatioCase{"phone_9_21", 1080, 2520, false},
                                           RatioCase{"phone_9_16", 1080, 1920, false},
                                           RatioCase{"exactly_MaxRatio_is_a_tablet", 1200, 2000, true},
                                           RatioCase{"tablet_3_4", 1536, 2048, true},
                                           RatioCase{"landscape_window", 1280, 720, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Waking makes the manager Main but measures nothing. The value -1 cannot be a real ratio, so it
// marks that no pass has run yet.
TEST_F(AspectRatioTest, BeforeMeasuringTheManagerHoldsMinusOne) {
  AspectRatioManager& manager = Manager();
  EXPECT_EQ(manager.currentAspectRatio, -1);
  EXPECT_EQ(AspectRatioManager::Main(), &manager);
}

// Late and normal probes register alternately, so a single shared list would log late1 first.
// Within each list the order of registration holds.
TEST_F(AspectRatioTest, NormalListInRegistrationOrderThenTheLateList) {
  AspectRatioManager& manager = Manager();
  AddProbe("late1", true);
  AddProbe("a");
  AddProbe("late2", true);
  AddProbe("b");
  manager.UpdateAspectRatio();
  EXPECT_EQ(probeLog, (Strings{"a:phone", "b:phone", "late1:phone", "late2:phone"}));
}

// The probe already registered itself in Awake, so the explicit call is the duplicate. A second
// entry would show as a second "p:phone", and the null must leave nothing behind for the pass to
// call.
TEST_F(AspectRatioTest, ARegisteredChangerIsCalledOncePerUpdateEvenWhenRegisteredTwice) {
  AspectRatioManager& manager = Manager();
  Probe& p = AddProbe("p");
  AspectRatioManager::Register(&p);
  AspectRatioManager::Register(nullptr);
  manager.UpdateAspectRatio();
  EXPECT_EQ(probeLog, Strings{"p:phone"});
}

// The first frame brings two passes, one from Start and one from Update; the next 20 bring one
// each, hence 2 + 20 = 22.
TEST_F(AspectRatioTest, ConstantUpdateCallsEveryFrameAfterTheFirstFramesDouble) {
  Manager();
  AddProbe("p");
  Frames(1);
  EXPECT_EQ(probeLog.size(), 2u) << "first frame: Start and Update";
  Frames(20);
  EXPECT_EQ(probeLog.size(), 22u);
}

TEST_F(AspectRatioTest, WithoutConstantUpdateOnlyTheFirstNineFramesAndRealRatioChanges) {
  Engine::Screen::SetSize(1080, 1920);
  Manager([](AspectRatioManager& m) { m.constantUpdate = false; });
  AddProbe("p");
  Frames(9);
  EXPECT_EQ(probeLog.size(), 10u) << "Start plus each of the first nine frames";
  Frames(5);
  EXPECT_EQ(probeLog.size(), 10u) << "nothing changed after frame nine";

  // The ratio goes from 0.5625 to about 0.56302, which stays under the threshold of 0.001.
  Engine::Screen::SetSize(1081, 1920);  // ratio moves by about 0.0005
  // Guards the test's own premise: with sizes that moved the ratio further, the next expectation
  // would check nothing about the threshold.
  ASSERT_LT(std::fabs(1081.0f / 1920 - 1080.0f / 1920), 0.001f);
  Frames(3);
  EXPECT_EQ(probeLog.size(), 10u) << "a change of at most 0.001 is ignored";

  // The ratio jumps from about 0.563 to 1.778, far over the threshold. The pass also renews the
  // remembered ratio, which is why the three frames after it add nothing.
  Engine::Screen::SetSize(1920, 1080);  // rotated
  Frames(1);
  ASSERT_EQ(probeLog.size(), 11u) << "the rotation updates in that very frame";
  EXPECT_EQ(probeLog.back(), "p:tablet");
  Frames(3);
  EXPECT_EQ(probeLog.size(), 11u);
}

TEST_F(AspectRatioTest, SecondaryUpdateRunsOnceAQuarterSecondOfGameTimeAfterTheFirstFrame) {
  for (bool secondary : {false, true}) {
    SCOPED_TRACE(secondary ? "secondaryUpdate" : "no secondaryUpdate");
    // The wait is measured in game time, so each run starts from a fresh clock.
    Engine::Time::Reset();
    // A scene of its own for each run: the manager and probe go with it at the end of the loop
    // body, and the second run starts without them.
    Engine::Scene local;
    // Built by hand because Manager() would put the object into the fixture's scene. It stays
    // inactive until the flags are set.
    Engine::GameObject& object = local.CreateGameObject("Manager", nullptr, false);
    auto& manager = object.AddComponent<AspectRatioManager>();
    manager.updateCamera = false;
    manager.constantUpdate = false;
    manager.secondaryUpdate = secondary;
    object.SetActive(true);
    probeLog.clear();
    Engine::GameObject& probeObject = local.CreateGameObject("p");
    probeObject.AddComponent<Probe>(probeLog, "p");
    // 0.02 s frames: the first frame ends at 0.02 s, so the wait ends at 0.27 s, in frame 14.
    for (int i = 0; i < 13; ++i) local.Step(0.02f);
    // Start plus the first nine frames give 10. After 13 frames the clock stands at 0.26 s, just
    // short of 0.27 s.
    EXPECT_EQ(probeLog.size(), 10u);
    local.Step(0.02f);
    EXPECT_EQ(probeLog.size(), secondary ? 11u : 10u);
    // Another 0.4 s of frames, longer than the wait itself, would reveal a secondary update that
    // repeats.
    for (int i = 0; i < 20; ++i) local.Step(0.02f);
    EXPECT_EQ(probeLog.size(), secondary ? 11u : 10u);
  }
}

TEST_F(AspectRatioTest, ACustomCameraStandsInForTheCameraUpdateOnlyWhenUpdateCameraIsOff) {
  std::vector<std::string> custom;
  for (bool updateCamera : {false, true}) {
    SCOPED_TRACE(updateCamera ? "updateCamera" : "custom camera");
    probeLog.clear();
    AspectRatioManager& manager = Manager([&](AspectRatioManager& m) {
      m.updateCamera = updateCamera;
      m.phoneConfig.CameraSize = Engine::AnimationCurve::Constant(7);
    });
    // Waking puts the probe on the normal list. It is taken off again so that a log line can come
    // only from the custom camera slot; otherwise it would log in both runs.
    Probe& stand = Build<Probe>("custom", {}, nullptr, probeLog, "custom");
    AspectRatioManager::Unregister(&stand);
    AspectRatioManager::RegisterCustomCamera(&stand);
    // Starts each run from 5, so that a 7 afterwards proves the manager wrote the size curve's
    // value and a 5 proves it left the camera alone.
    camera->orthographicSize = kSize;
    manager.UpdateAspectRatio();
    EXPECT_EQ(probeLog, updateCamera ? Strings{} : Strings{"custom:phone"});
    EXPECT_EQ(camera->orthographicSize, updateCamera ? 7 : kSize);
    scene.Destroy(manager.gameObject());
  }
}

TEST_F(AspectRatioTest, ADestroyedChangerLeavesTheListsAndTheCustomCameraSlot) {
  AspectRatioManager& manager = Manager();
  Probe& gone = AddProbe("gone");
  Probe& goneLate = AddProbe("goneLate", true);
  // This one sits in the normal list and in the custom camera slot at once, so its destruction has
  // to clear both; a pointer left in either would be called after the object is gone.
  Probe& custom = AddProbe("custom");
  AspectRatioManager::RegisterCustomCamera(&custom);
  AddProbe("kept");
  scene.Destroy(gone.gameObject());
  scene.Destroy(goneLate.gameObject());
  scene.Destroy(custom.gameObject());
  manager.UpdateAspectRatio();
  EXPECT_EQ(probeLog, Strings{"kept:phone"});
}

// The list is before, killer, victim, after, and the second entry destroys its neighbours on both
// sides. If removal simply closed the gaps, the list would shrink to killer, after while the walk
// moved on to index 2, and "after" would be skipped.
TEST_F(AspectRatioTest, ChangersDestroyedDuringThePassAreNotCalledAndTheRestStillAre) {
  AspectRatioManager& manager = Manager();
  Probe& before = AddProbe("before");
  Probe& killer = AddProbe("killer");
  Probe& victim = AddProbe("victim");
  AddProbe("after");
  AddProbe("late", true);
  // Outside a frame the scene destroys at once: both are freed while the list is walked.
  killer.onUpdate = [&] {
    scene.Destroy(before.gameObject());
    scene.Destroy(victim.gameObject());
  };
  manager.UpdateAspectRatio();
  EXPECT_EQ(probeLog, (Strings{"before:phone", "killer:phone", "after:phone", "late:phone"}));
  // The callback holds references to the two destroyed probes, so it must not run in the second
  // pass. That pass shows that the entries are gone for good, not just passed over once.
  killer.onUpdate = nullptr;
  probeLog.clear();
  manager.UpdateAspectRatio();
  EXPECT_EQ(probeLog, (Strings{"killer:phone", "after:phone", "late:phone"}));
}

TEST_F(AspectRatioTest, ADestroyedManagerLeavesNoMainAndANewOneStartsAnew) {
  AspectRatioManager& first = Manager();
  AddProbe("old");
  scene.Destroy(first.gameObject());
  EXPECT_EQ(AspectRatioManager::Main(), nullptr);
  EXPECT_FALSE(AspectRatioManager::CurrentIsTablet());

  // The probe "old" is still alive in the scene, but its registration ended with the first
  // manager, so the second one calls just "new".
  AspectRatioManager& second = Manager();
  EXPECT_EQ(AspectRatioManager::Main(), &second);
  AddProbe("new");
  second.UpdateAspectRatio();
  EXPECT_EQ(probeLog, Strings{"new:phone"});
}

TEST_F(AspectRatioTest, WithoutACameraTheManagerLogsOnceAndDoesNothing) {
  TestSupport::LogLines lines;
  AspectRatioManager& manager = Manager([](AspectRatioManager& m) { m.updateCamera = true; });
  AddProbe("p");
  scene.Destroy(*cameraObject);
  // Drops whatever was logged while building and destroying, so the count covers the frames alone.
  // Twelve frames try again and again, yet the message may appear once, and the pass ends before
  // it measures or calls a changer.
  lines.Clear();
  Frames(12);
  EXPECT_TRUE(probeLog.empty());
  EXPECT_EQ(manager.currentAspectRatio, -1);
  EXPECT_EQ(lines.ProblemsMentioning("AspectRatioManager: no main camera"), 1) << lines.All();
}

// The camera update itself.
class AspectRatioCameraTest : public AspectRatioTest {
 protected:
  // The configure step runs after the helper has switched updateCamera off, so the true set here
  // wins. The curves rise in a straight line between the ratios 0.4 and 0.8, which lets tests
  // compute the expected values by hand.
  AspectRatioManager& CameraManager(bool worldUnit, bool factorSafeArea) {
    return Manager([=](AspectRatioManager& m) {
      m.updateCamera = true;
      m.useWorldUnitCameraSize = worldUnit;
      m.phoneConfig.CameraSize = Engine::AnimationCurve::Linear(0.4f, 10, 0.8f, 14);
      m.phoneConfig.CameraX = Engine::AnimationCurve::Linear(0.4f, 0, 0.8f, 2);
      m.phoneConfig.CameraY = Engine::AnimationCurve::Constant(-1.5f);
      m.phoneConfig.factorSafeArea = factorSafeArea;
    });
  }
};

TEST_F(AspectRatioCameraTest, TheSizeCurveGivesTheHalfHeightOrWithWorldUnitsTheVisibleWidth) {
  Engine::Screen::SetSize(1080, 1920);
  const float ratio = 1080.0f / 1920;
  // At 0.5625 the curve gives 10 + 0.40625 * 4 = 11.625. As an orthographic size that is half the
  // visible height; with world units it is the visible width, so the size becomes 11.625 / (2 *
  // 0.5625), about 10.33.
  const float curve = 10 + (ratio - 0.4f) / 0.4f * 4;  // the straight size curve at the ratio
  for (bool worldUnit : {false, true}) {
    SCOPED_TRACE(worldUnit ? "world units" : "orthographic size");
    AspectRatioManager& manager = CameraManager(worldUnit, false);
    manager.UpdateAspectRatio();
    const float visibleWidth = 2 * camera->orthographicSize * camera->aspect();
    if (worldUnit)
      EXPECT_NEAR(visibleWidth, curve, 1e-4);
    else
      EXPECT_NEAR(camera->orthographicSize, curve, 1e-4);
    const Engine::Vector3 p = camera->transform().position();
    // The x curve gives 0.40625 * 2 = 0.8125. The depth has no curve and keeps the fixture's -10.
    EXPECT_NEAR(p.x, (ratio - 0.4f) / 0.4f * 2, 1e-5);
    EXPECT_FLOAT_EQ(p.y, -1.5f);
    EXPECT_FLOAT_EQ(p.z, -10);
    scene.Destroy(manager.gameObject());
  }
}

TEST_F(AspectRatioCameraTest, FactorSafeAreaMovesTheSceneDownByTheNotch) {
  Engine::Screen::SetSize(1080, 2400);
  const float notch = 130;
  // The safe area ends at 60 + 2210 = 2270 pixels, 130 below the top. The 60 pixels at the bottom
  // take no part in the expected shift.
  Engine::Screen::SetSafeArea(Engine::Rect(0, 60, 1080, 2400 - 60 - notch));
  AspectRatioManager& manager = CameraManager(true, true);
  manager.UpdateAspectRatio();
  const float size = camera->orthographicSize;
  // The world line that would sit at the screen's top without the notch sits at its edge.
  const float unshiftedTop = -1.5f + size;
  EXPECT_NEAR(camera->WorldToScreenPoint({0, unshiftedTop, 0}).y, 2400 - notch, 1e-2);
  // The camera moves up by the notch's share of the visible height, which makes the scene appear
  // lower. The ratio 0.45 gives a width of 10.5 and a size of about 11.667, so the shift is 130 /
  // 2400 * 23.33, about 1.264, and y ends near -0.236.
  EXPECT_NEAR(camera->transform().position().y, -1.5f + notch / 2400 * 2 * size, 1e-4);
}

TEST_F(AspectRatioCameraTest, ASizeCurveGivingZeroKeepsTheLastSizeAndLogsOnce) {
  TestSupport::LogLines lines;
  // The size curve is left as the manager creates it. Three passes meet the same zero, which must
  // neither reach the camera nor fill the log.
  AspectRatioManager& manager = Manager([](AspectRatioManager& m) { m.updateCamera = true; });
  for (int i = 0; i < 3; ++i) manager.UpdateAspectRatio();
  EXPECT_EQ(camera->orthographicSize, kSize);
  EXPECT_EQ(lines.ProblemsMentioning("camera size"), 1) << lines.All();
  EXPECT_FLOAT_EQ(camera->transform().position().z, -10);
}

}  // namespace
