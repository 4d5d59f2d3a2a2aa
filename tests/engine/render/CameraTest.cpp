/*
 * Pins down how the orthographic camera converts between world, screen and viewport space, which
 * camera counts as main, and the Screen and Rect rules beside them. Screen's size is shared by the
 * whole process and sets the camera's aspect, so each test sets it before converting points. The
 * fixture resets it around each of its tests, while the plain Screen test at the end does so
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;

class CameraTest : public TestSupport::EngineTest {
 protected:
  CameraTest() { Screen::Reset(); }
  // Reset again on the way out, so a size set here cannot reach tests that do not use this
  // fixture.
  ~CameraTest() override { Screen::Reset(); }
  Camera& MakeCamera(const char* name, Vector3 position = {0, 0, -10}, float size = 5) {
    auto& obj = scene.CreateGameObject(name);
    obj.transform().SetPosition(position);
    auto& cam = obj.AddComponent<Camera>();
    cam.orthographicSize = size;
    return cam;
  }
};

static void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// 500 pixels show 10 world units, so one unit is 50 pixels. Screen z is the distance in front of
// the camera: 0 - (-10) = 10.
TEST_F(CameraTest, MapsTheVisibleAreaOntoTheScreen) {
  Screen::SetSize(1000, 500);  // aspect 2: the view is 20 x 10 world units
  Camera& cam = MakeCamera("Cam", {3, 1, -10}, 5);
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
  ExpectNear(cam.WorldToScreenPoint({3, 1, 0}), {500, 250, 10});
  ExpectNear(cam.WorldToScreenPoint({-7, -4, 0}), {0, 0, 10});    // bottom-left corner
  ExpectNear(cam.WorldToScreenPoint({13, 6, 0}), {1000, 500, 10});  // top-right corner
  ExpectNear(cam.ScreenToWorldPoint({0, 500, 10}), {-7, 6, 0});
  // x is 0.5 + (8 - 3) / 20 = 0.75 and y is 0.5 + (3.5 - 1) / 10 = 0.75.
  ExpectNear(cam.WorldToViewportPoint({8, 3.5f, 0}), {0.75f, 0.75f, 10});
  ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 0}), {3, 1, -10});
}

TEST_F(CameraTest, RoundTripsForSeveralScreens) {
  const Vector2Int screens[] = {{720, 1280}, {1080, 2400}, {1536, 2048}, {1920, 1080}, {1, 1}};
  // The last point lies above the view, whose top is -2 + 6.4 = 4.4, so conversions must not clamp
  // to the screen.
  const Vector3 points[] = {{0, 0, 0}, {1.25f, -3.5f, 2}, {-4, 7.75f, 0.5f}};
  for (auto s : screens) {
    Screen::SetSize(s.x, s.y);
    Camera& cam = MakeCamera("Cam", {0.5f, -2, -10}, 6.4f);
    for (Vector3 p : points) {
      SCOPED_TRACE(testing::Message() << s.x << "x" << s.y << " point " << p.x << "," << p.y);
      ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
      ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
      const Vector3 screen = cam.WorldToScreenPoint(p);
      // Pixel coordinates reach the thousands, where floats are coarser, hence the wider
      // tolerance.
      ExpectNear(cam.ViewportToScreenPoint(cam.ScreenToViewportPoint(screen)), screen, 1e-2f);
      ExpectNear(cam.ScreenToViewportPoint(screen), cam.WorldToViewportPoint(p), 1e-5f);
    }
    // The visible height is 2 * orthographicSize whatever the screen.
    EXPECT_NEAR(cam.ScreenToWorldPoint({0, float(s.y), 0}).y - cam.ScreenToWorldPoint({0, 0, 0}).y, 12.8f, 1e-4f);
    // Leaves one camera alive per round.
    scene.Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, FollowsItsTransform) {
  Camera& cam = MakeCamera("Cam");
  const Vector3 before = cam.ScreenToWorldPoint({100, 100, 0});
  cam.transform().SetPosition({2, 3, -10});
  ExpectNear(cam.ScreenToWorldPoint({100, 100, 0}), before + Vector3(2, 3, 0));
}

TEST_F(CameraTest, MainIsTheMostRecentlyEnabledLiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = MakeCamera("A");
  Camera& b = MakeCamera("B");
  EXPECT_EQ(Camera::main(), &b);
  b.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &a);
  b.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &b);
  // Switching the object off and on counts as enabling its camera anew, which puts A ahead of B.
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &a);
  scene.Destroy(a.gameObject());
  EXPECT_EQ(Camera::main(), &b);
  auto& hidden = scene.CreateGameObject("Hidden", nullptr, false);
  hidden.AddComponent<Camera>();  // never enabled: not main
  EXPECT_EQ(Camera::main(), &b);
  scene.Destroy(b.gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Screen, SafeAreaFollowsTheScreenUntilSet) {
  Screen::Reset();
  Screen::SetSize(800, 1600);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 1600));
  // An explicit area is kept as given: the screen widens to 900 below, yet the area stays 800 wide
  // until nullopt clears it.
  Screen::SetSafeArea(Rect(0, 60, 800, 1480));
  Screen::SetSize(900, 1600);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 60, 800, 1480));
  Screen::SetSafeArea(std::nullopt);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 900, 1600));
  Screen::SetSize(0, -5);  // never a zero-sized screen
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetDpi(0);
  EXPECT_EQ(Screen::dpi(), 320);
  Screen::Reset();
}

// The rectangle is x, y, width, height, so it covers 10 up to 40 and 20 up to 60, with the far
// edges left out. MinMaxRect takes two corners instead.
TEST(Rect, ContainsIsHalfOpen) {
  Rect r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
  EXPECT_FALSE(r.Contains({40, 30}));
  EXPECT_FALSE(r.Contains({20, 60}));
  EXPECT_FALSE(r.Contains({9.99f, 30}));
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}
