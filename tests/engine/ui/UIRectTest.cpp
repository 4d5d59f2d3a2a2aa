// Element rectangles under anchors, pivots, offsets and the scales of the element and its
// parents; the canvas's size and safe area in units.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::Rect;
using Engine::Vector2;

using UIRectTest = TestSupport::UITest;

struct RectCase {
  const char* name;
  // Between anchors that coincide, sizeDelta is the size itself. Between anchors that lie apart it
  // is added to the span, so a negative value insets the box.
  Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Vector2 parentScale, ownScale;
  // Holds the lower-left corner and the size, with y growing upwards.
  Rect expected;  // canvas units
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The parent: a 400 x 300 box centred at (400, 600) of the 800 x 1200 canvas, so its own
// rectangle is (200, 450) .. (600, 750) before its scale.
class RectCases : public TestSupport::UITest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectCases, CanvasRectFollowsAnchorsPivotAndScales) {
  const RectCase& c = GetParam();
  auto& parent = Element("Parent", {0, 0}, {400, 300});
  parent.transform().SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
  auto& child = Element("Child", c.position, c.sizeDelta, &parent.transform());
  child.anchorMin = c.anchorMin;
  child.anchorMax = c.anchorMax;
  child.pivot = c.pivot;
  child.transform().SetLocalScale({c.ownScale.x, c.ownScale.y, 1});
  // Read only after the anchors, pivot and both scales are set, since each of them shifts the
  // result.
  const Rect r = child.CanvasRect();
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
  // Screen pixels are canvas units on this screen; a point just inside hits, the far edge not.
  EXPECT_TRUE(child.ContainsScreenPoint({c.expected.x + 0.5f, c.expected.y + 0.5f}));
  // Half a unit past the right edge at mid-height, so only the x bound can reject the point.
  EXPECT_FALSE(child.ContainsScreenPoint({c.expected.xMax() + 0.5f, c.expected.center().y}));
}

// CornerAnchorWithOffset: the parent's top left is (200, 750), the offset moves it to (210, 730),
// and a top-left pivot hangs 50 units down to y = 680. BothScalesMultiply: the doubled parent
// spans (0, 300) .. (800, 900), and the child, 100 * 2 * 0.5 = 100 wide, ends at that top right
// corner. The mirrored case still expects a positive width. The names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectCases,
    ::testing::Values(
        RectCase{"CentredPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {1, 1},
                 {350, 575, 100, 50}},
        RectCase{"CornerAnchorWithOffset", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {1, 1}, {1, 1},
                 {210, 680, 100, 50}},
        RectCase{"StretchedWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {1, 1}, {1, 1},
                 {220, 460, 360, 280}},
        RectCase{"StretchedAcrossTheBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}, {1, 1}, {1, 1},
                 {200, 460, 400, 60}},
        RectCase{"OwnScaleAboutABottomLeftPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {1, 1},
                 {0.5f, 2}, {400, 600, 50, 100}},
        RectCase{"ParentScaleAboutItsCentre", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {1, 1},
                 {300, 525, 50, 25}},
        RectCase{"BothScalesMultiply", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {2, 2}, {0.5f, 0.5f},
                 {700, 800, 100, 100}},
        RectCase{"MirroredStaysTheSameBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1},
                 {-1, 1}, {350, 575, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIRectTest, CanvasIsEightHundredUnitsWideWhateverTheScreen) {
  struct Case { int w, h; float height, ppu; };
  // Pixels per unit is w / 800 and the height is h divided by that: 1080 / 800 = 1.35, and 2400 /
  // 1.35 = 1777.78.
  const Case cases[] = {{800, 1200, 1200, 1}, {1080, 2400, 1777.78f, 1.35f}, {400, 300, 600, 0.5f}};
  for (const Case& c : cases) {
    // No frame runs between the resize and the reads, so the canvas must follow the screen at
    // once.
    Engine::Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->size().x, 800) << c.w;
    EXPECT_NEAR(canvas->size().y, c.height, 0.01f) << c.w;
    EXPECT_NEAR(canvas->pixelsPerUnit(), c.ppu, 1e-4f) << c.w;
    // The round trip shows only that the two conversions undo each other; the scale itself is
    // checked by pixelsPerUnit above.
    const Vector2 back = canvas->ScreenToCanvas(canvas->CanvasToScreen({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
  }
}

TEST_F(UIRectTest, ACanvasWithAWidestShapeKeepsItsPhoneHeightOnWiderScreens) {
  canvas->widestAspect = Engine::UI::Canvas::kPhoneAspect;
  // Up to 9:16 it is 800 units wide; past it 800 / (9/16) = 1422.2 units high, however wide.
  struct Case { int w, h; float width, height; };
  // 1080 x 1920 sits exactly on the limit, where both rules agree. For 1536 x 2048 the height
  // decides: 2048 / 1422.22 = 1.44 pixels per unit, so the width is 1536 / 1.44 = 1066.67.
  const Case cases[] = {{1080, 2400, 800, 1777.78f}, {1080, 1920, 800, 1422.22f}, {1536, 2048, 1066.67f, 1422.22f},
                        {1920, 1080, 2528.40f, 1422.22f}};
  for (const Case& c : cases) {
    Engine::Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(canvas->size().x, c.width, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->size().y, c.height, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->pixelsPerUnit() * canvas->unitsPerPixel(), 1, 1e-5f);
  }
  // A 300-unit element is the same share of the screen's height on the tablet and in landscape.
  Engine::UI::UIRect& box = Element("Box", {0, 0}, {300, 300});
  Engine::Screen::SetSize(1536, 2048);
  // 300 of 1422.22 units, about 0.211 of the height: 432 of 2048 pixels here and about 227.8 of
  // 1080 in landscape.
  const float tablet = box.ScreenRect().height / 2048.0f;
  Engine::Screen::SetSize(1920, 1080);
  EXPECT_NEAR(box.ScreenRect().height / 1080.0f, tablet, 1e-4f);
}

TEST_F(UIRectTest, SafeAreaStretchesItsElementOverTheSafePartInUnits) {
  Engine::Screen::SetSize(1600, 2400);  // two pixels per unit
  Engine::Screen::SetSafeArea(Rect(0, 100, 1600, 2200));
  // The offset and size are deliberately not neutral: SafeArea has to override them for the exact
  // match below.
  auto& safe = Element("Safe", {30, 30}, {10, 10});
  safe.gameObject().AddComponent<Engine::UI::SafeArea>();
  auto& inner = Element("Inner", {0, 0}, {0, 0}, &safe.transform());
  // Anchored along the parent's top edge with a top pivot: the safe top is 50 + 1100 = 1150, so a
  // 40-unit strip starts at 1110.
  inner.anchorMin = {0, 1};
  inner.anchorMax = {1, 1};
  inner.pivot = {0.5f, 1};
  inner.sizeDelta = {0, 40};
  Frames(1);
  EXPECT_EQ(canvas->SafeArea(), Rect(0, 50, 800, 1100));
  EXPECT_EQ(safe.CanvasRect(), Rect(0, 50, 800, 1100));
  EXPECT_EQ(inner.CanvasRect(), Rect(0, 1110, 800, 40));  // hangs from the safe top, below the notch
  // Without a set area the whole screen counts as safe, and the element must grow back to the full
  // canvas after one frame.
  Engine::Screen::SetSafeArea(std::nullopt);
  Frames(1);
  EXPECT_EQ(safe.CanvasRect(), canvas->rect());
}

TEST_F(UIRectTest, ElementWithoutCanvasHasNoScreenPresence) {
  // Created at the scene root, not under the fixture's canvas: a canvas elsewhere in the scene
  // must not be adopted.
  auto& loose = scene.CreateGameObject("Loose").AddComponent<Engine::UI::UIRect>();
  EXPECT_EQ(loose.canvas(), nullptr);
  EXPECT_FALSE(loose.ContainsScreenPoint({50, 50}));
  EXPECT_EQ(loose.ScreenRect(), Rect());
}

}  // namespace
