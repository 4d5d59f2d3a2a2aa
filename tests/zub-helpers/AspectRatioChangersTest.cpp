/*
 * Checks the components that move, scale, turn or swap a picture as the screen's shape changes. A
 * test makes the manager, builds a changer with its settings, sets the screen size or safe area,
 * and usually calls UpdateAspectRatio on the manager before reading the transform or renderer
 * back. Expected positions come from World(), which turns a viewport point into a world point, so
 * they follow the fixture's camera instead of fixed numbers. Starting positions are chosen to
 * differ from the expected result, which makes an untouched axis show up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "support/LogLines.h"
#include "tests/zub-helpers/AspectRatioFixture.h"

namespace {

using AspectRatioTesting::AspectRatioTest;
using Engine::Vector2;
using Engine::Vector3;

// Compares axis by axis with a small tolerance, because the positions pass through float camera
// and parent maths. A mismatch does not stop the test, so one run reports every wrong axis, but
// the failure points here and not at the caller.
void ExpectAt(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST_F(AspectRatioTest, AlignerPlacesAtTheViewportPointPlusTheOffsetWhenCreated) {
  Manager();
  auto& aligner = Build<AspectRatioAligner>("Top", [](AspectRatioAligner& a) {
    a.alignment = {{0.5f, 1}, {0, -1.5f}};
    a.transform().SetLocalPosition({7, 7, 3});
  });
  // No manager update runs before this check, so the position must come from creation itself. The
  // starting z of 3 has to become 0.
  const Vector2 top = World(0.5f, 1);
  ExpectAt(aligner.transform().position(), {top.x, top.y - 1.5f, 0});
}

// The parent sits at (10, 20) so that world and local results differ. An axis that is kept shows
// the parent's offset plus the local start: y is 20 + 4 = 24 for xOnly, x is 10 + 3 = 13 for
// yOnly.
TEST_F(AspectRatioTest, AlignerKeepsOneAxisTakesTheTabletRecordAndWorksInLocalSpace) {
  AspectRatioManager& manager = Manager();
  Engine::GameObject& parent = scene.CreateGameObject("Parent");
  parent.transform().SetLocalPosition({10, 20, 0});
  auto make = [&](const char* name, bool xOnly, bool yOnly, bool local) -> AspectRatioAligner& {
    return Build<AspectRatioAligner>(name, [=](AspectRatioAligner& a) {
      a.xOnly = xOnly;
      a.yOnly = yOnly;
      a.useLocalPosition = local;
      a.alignment = {{0, 0}, {0.5f, 0.5f}};
      a.useCustomTabletSettings = true;
      a.customTabletAlignment = {{1, 1}, {-0.5f, -0.5f}};
      a.transform().SetLocalPosition({3, 4, 9});
    }, &parent.transform());
  };
  auto& both = make("both", false, false, false);
  auto& xOnly = make("xOnly", true, false, false);
  auto& yOnly = make("yOnly", false, true, false);
  auto& local = make("local", false, false, true);
  manager.UpdateAspectRatio();  // phone
  const Vector2 phone = World(0, 0) + Vector2(0.5f, 0.5f);
  ExpectAt(both.transform().position(), {phone.x, phone.y, 0});
  ExpectAt(xOnly.transform().position(), {phone.x, 20 + 4, 0});
  ExpectAt(yOnly.transform().position(), {10 + 3, phone.y, 0});
  // The same numbers are expected as for the world-space aligner, but in localPosition: the
  // parent's offset is not subtracted.
  ExpectAt(local.transform().localPosition(), {phone.x, phone.y, 0});

  Engine::Screen::SetSize(1500, 2000);  // 0.75: a tablet for the default MaxRatio
  manager.UpdateAspectRatio();
  const Vector2 tablet = World(1, 1) - Vector2(0.5f, 0.5f);
  ExpectAt(both.transform().position(), {tablet.x, tablet.y, 0});
}

TEST_F(AspectRatioTest, SafeAreaAlignerMeasuresInsideTheSafeAreaAndAddsTheBannerOnlyWithHookAndSwitch) {
  Engine::Screen::SetSafeArea(Engine::Rect(0, 80, 1000, 1820));
  AspectRatioManager& manager = Manager();
  auto make = [&](const char* name, bool addBanner) -> AspectRatioSafeAreaAligner& {
    return Build<AspectRatioSafeAreaAligner>(name, [=](AspectRatioSafeAreaAligner& a) {
      a.useLocalPosition = false;
      a.addBannerHeight = addBanner;
      a.alignment = {{0.9f, 0.25f}, {2, 0.5f}};  // the viewport x plays no part
      a.transform().SetLocalPosition({6, 6, 6});
    });
  };
  auto& plain = make("plain", false);
  auto& banner = make("banner", true);
  ExpectAt(plain.transform().position(), {6, 6, 6});  // not placed when created

  const float safeY = 80.0f / 2000 + 0.25f * 1820.0f / 2000;
  const float left = World(0, 0).x + 2;
  manager.UpdateAspectRatio();
  ExpectAt(plain.transform().position(), {left, World(0, safeY).y + 0.5f, 0});
  ExpectAt(banner.transform().position(), {left, World(0, safeY).y + 0.5f, 0});  // no hook: no banner

  // The hook is static and so shared by both aligners; checking the plain one again proves that
  // its own switch decides. The 100 pixels raise the banner one by 0.05 of the screen, to 0.3175.
  AspectRatioSafeAreaAligner::bannerHeightPixels = [] { return 100.0f; };
  manager.UpdateAspectRatio();
  ExpectAt(plain.transform().position(), {left, World(0, safeY).y + 0.5f, 0});
  ExpectAt(banner.transform().position(), {left, World(0, safeY + 100.0f / 2000).y + 0.5f, 0});

  // NaN would spread through the sum into the position, so it has to count as no banner, which
  // brings the aligner back to 0.2675.
  AspectRatioSafeAreaAligner::bannerHeightPixels = [] { return std::nanf(""); };
  manager.UpdateAspectRatio();
  ExpectAt(banner.transform().position(), {left, World(0, safeY).y + 0.5f, 0});  // no usable height
}

TEST_F(AspectRatioTest, SafeAreaAlignerWithoutRegisterOnAwakeWaitsForRegister) {
  AspectRatioManager& manager = Manager();
  auto& a = Build<AspectRatioSafeAreaAligner>("a", [](AspectRatioSafeAreaAligner& s) {
    s.registerOnAwake = false;
    s.transform().SetLocalPosition({6, 6, 6});
  });
  // This update must pass the aligner by; only the one after Register() may move it.
  manager.UpdateAspectRatio();
  ExpectAt(a.transform().position(), {6, 6, 6});
  a.Register();
  manager.UpdateAspectRatio();
  ExpectAt(a.transform().position(), {World(0, 0).x, World(0, 0).y, 0});
}

// The tablet record needs both a tablet screen and the custom switch: phoneRecord runs on the same
// screen and still uses its plain alignment, at 100 / 2000 = 0.05. The tablet record's 0.5 lands
// at (100 + 900) / 2000 = 0.5 of the screen.
TEST_F(AspectRatioTest, SafeAreaAlignerTakesTheTabletRecordAndKeepsTheAxisAsked) {
  Engine::Screen::SetSize(1500, 2000);  // a tablet
  Engine::Screen::SetSafeArea(Engine::Rect(0, 100, 1500, 1800));
  AspectRatioManager& manager = Manager();
  auto make = [&](const char* name, bool custom, bool xOnly) -> AspectRatioSafeAreaAligner& {
    return Build<AspectRatioSafeAreaAligner>(name, [=](AspectRatioSafeAreaAligner& a) {
      a.useLocalPosition = false;
      a.xOnly = xOnly;
      a.alignment = {{0, 0}, {0, 0}};
      a.useCustomTabletSettings = custom;
      a.customTabletAlignment = {{0, 0.5f}, {1, -1}};
      a.transform().SetLocalPosition({6, 6, 6});
    });
  };
  auto& phoneRecord = make("phoneRecord", false, false);
  auto& tabletRecord = make("tabletRecord", true, false);
  auto& keepsY = make("keepsY", true, true);
  manager.UpdateAspectRatio();
  const float middle = (100.0f + 0.5f * 1800) / 2000;
  ExpectAt(phoneRecord.transform().position(), {World(0, 0).x, World(0, 100.0f / 2000).y, 0});
  ExpectAt(tabletRecord.transform().position(), {World(0, 0).x + 1, World(0, middle).y - 1, 0});
  ExpectAt(keepsY.transform().position(), {World(0, 0).x + 1, 6, 0});
}

// One combination of the two axis switches. An axis that is off must return to the remembered
// coordinate, not stay where the object is now.
struct PositionerCase {
  const char* name;
  bool useX, useY;
  Vector3 expected;  // at ratio 0.5, remembered (3, 4)
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PositionerCase& c, std::ostream* os) { *os << c.name; }
class AspectRatioPositionerTest : public AspectRatioTest, public ::testing::WithParamInterface<PositionerCase> {};

TEST_P(AspectRatioPositionerTest, CurvesClampedOrTheRememberedPositionWithZeroZ) {
  const PositionerCase& c = GetParam();
  AspectRatioManager& manager = Manager();
  auto& p = Build<AspectRatioPositioner>("p", [&](AspectRatioPositioner& s) {
    s.useX = c.useX;
    s.useY = c.useY;
    s.xCurve = Engine::AnimationCurve::Linear(0, 0, 1, 4);    // 2 at 0.5
    s.yCurve = Engine::AnimationCurve::Linear(0, 0, 1, -20);  // -10 at 0.5, clamped to -6
    s.clampY = {-6, 6};
    s.transform().SetLocalPosition({3, 4, 5});
  });
  // This move separates the remembered position from the current one: an 8 in the result would
  // mean that the current position was used.
  p.transform().SetLocalPosition({8, 8, 8});  // moved after it remembered
  manager.UpdateAspectRatio();
  ExpectAt(p.transform().localPosition(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Axes, AspectRatioPositionerTest,
                         ::testing::Values(PositionerCase{"both_off", false, false, {3, 4, 0}},
                                           PositionerCase{"x_only", true, false, {2, 4, 0}},
                                           PositionerCase{"y_clamped", false, true, {3, -6, 0}},
                                           PositionerCase{"both", true, true, {2, -6, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The curve rises from 1 at ratio 0.4 to 3 at 0.8. At 0.5 it gives 1.5, inside the bounds, so the
// base (2, 3, 1) becomes (3, 4.5, 1.5). At 0.75 it gives 2.75, which maxScale cuts to 1.8.
TEST_F(AspectRatioTest, ZoomerScalesTheBaseByTheClampedCurve) {
  AspectRatioManager& manager = Manager();
  auto& z = Build<AspectRatioZoomer>("z", [](AspectRatioZoomer& s) {
    s.scaleCurve = Engine::AnimationCurve::Linear(0.4f, 1, 0.8f, 3);
    s.baseScale = {2, 3, 1};
    s.maxScale = 1.8f;
  });
  const float cases[][2] = {{0.5f, 1.5f}, {0.75f, 1.8f}};  // ratio, clamped curve
  for (auto [ratio, s] : cases) {
    Engine::Screen::SetSize(int(ratio * 2000), 2000);
    manager.UpdateAspectRatio();
    ExpectAt(z.transform().localScale(), {2 * s, 3 * s, s});
  }
  // The lower bound now lifts 1.5 to 1.7, still under the maximum of 1.8, so just one bound acts.
  // The base's z is scaled as well.
  z.minScale = 1.7f;  // above the curve's 1.5 at ratio 0.5
  Engine::Screen::SetSize(1000, 2000);
  manager.UpdateAspectRatio();
  ExpectAt(z.transform().localScale(), {2 * 1.7f, 3 * 1.7f, 1.7f});
}

TEST_F(AspectRatioTest, SpriteRendererSwapsThePictureForTablets) {
  AspectRatioManager& manager = Manager();
  auto texture = std::make_shared<Engine::Texture>(4, 4);
  auto phone = std::make_shared<Engine::Sprite>("phone", texture, 100.0f);
  auto tablet = std::make_shared<Engine::Sprite>("tablet", texture, 100.0f);
  // The object starts inactive so that the renderer and both pictures are in place before
  // SetActive(true) wakes the swapper.
  Engine::GameObject& object = scene.CreateGameObject("pic", nullptr, false);
  auto& renderer = object.AddComponent<Engine::SpriteRenderer>();
  auto& swap = object.AddComponent<AspectRatioSpriteRenderer>();  // finds the renderer
  // The components get raw pointers, so the shared pointers above must outlive the updates.
  swap.phoneSprite = phone.get();
  swap.tabletSprite = tablet.get();
  object.SetActive(true);
  manager.UpdateAspectRatio();
  EXPECT_EQ(renderer.sprite, phone.get());
  Engine::Screen::SetSize(1536, 2048);
  manager.UpdateAspectRatio();
  EXPECT_EQ(renderer.sprite, tablet.get());
}

// The record's first field picks the space: true makes its position local, false makes it world.
// The parent at x = 10 tells them apart, since the tablet's world x of 4 must read as -6 locally.
TEST_F(AspectRatioTest, TransformAppliesOnlyTheChosenPartsOfThePhoneOrTabletRecord) {
  AspectRatioManager& manager = Manager();
  Engine::GameObject& parent = scene.CreateGameObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  auto& t = Build<AspectRatioTransform>("t", [](AspectRatioTransform& s) {
    s.updatePosition = true;
    s.updateRotation = true;
    s.phoneTransform = {true, {1, 2, 3}, {0, 0, 30}, {2, 2, 2}};
    s.tabletTransform = {false, {4, 5, 6}, {0, 0, 45}, {3, 3, 3}};
  }, &parent.transform());
  manager.UpdateAspectRatio();
  ExpectAt(t.transform().localPosition(), {1, 2, 3});
  EXPECT_FLOAT_EQ(t.transform().localRotationZ(), 30);
  ExpectAt(t.transform().localScale(), {1, 1, 1});  // scale not chosen

  // Turned on only now, so the first update proves that an unchosen part is left at 1 although the
  // phone record holds a scale of 2.
  t.updateScale = true;
  Engine::Screen::SetSize(1536, 2048);
  manager.UpdateAspectRatio();
  ExpectAt(t.transform().position(), {4, 5, 6});
  ExpectAt(t.transform().localPosition(), {-6, 5, 6});
  EXPECT_NEAR(t.transform().rotationZ(), 45, 1e-4);
  ExpectAt(t.transform().localScale(), {3, 3, 3});
}

TEST_F(AspectRatioTest, AChangerWithoutCameraLogsOnceAndLeavesItsObject) {
  AspectRatioManager& manager = Manager();
  auto& a = Build<AspectRatioSafeAreaAligner>("a", [](AspectRatioSafeAreaAligner& s) {
    s.transform().SetLocalPosition({6, 6, 6});
  });
  // Collecting starts after the build, so lines logged while setting up do not enter the count.
  TestSupport::LogLines lines;
  camera->SetEnabled(false);  // no main camera any more
  // Calls the changer directly, three times in a row, to show that the message is not repeated on
  // every update.
  for (int i = 0; i < 3; ++i) a.UpdateAspectRatio(false);
  (void)manager;
  ExpectAt(a.transform().position(), {6, 6, 6});
  EXPECT_EQ(lines.ProblemsMentioning("no main camera for a"), 1) << lines.All();

  camera->SetEnabled(true);  // back: the next loss is a new stretch, logged again
  // This successful update is what arms the message again; without it the second loss would belong
  // to the first stretch and the count would stay at 1.
  a.UpdateAspectRatio(false);
  camera->SetEnabled(false);
  for (int i = 0; i < 3; ++i) a.UpdateAspectRatio(false);
  EXPECT_EQ(lines.ProblemsMentioning("no main camera for a"), 2) << lines.All();
}

}  // namespace
