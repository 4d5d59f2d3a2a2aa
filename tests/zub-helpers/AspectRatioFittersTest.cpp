/*
 * Checks the two components that scale content to the visible part of the world. The board fitter
 * works from a size given in world units, while the relative fitter stretches one pair of nodes
 * over another pair and also moves the result. Tests build a fitter, update it through the manager
 * or a setter, and compare its scale with shares of the 5 x 10 view. Bad input must leave the last
 * good result in place and be logged once.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Transform.h"
#include "support/LogLines.h"
#include "tests/zub-helpers/AspectRatioFixture.h"

namespace {

using AspectRatioTesting::AspectRatioTest;

// The fixture's screen shows 5 x 10 world units.
constexpr float kWorldW = 5, kWorldH = 10;

// Board size in world units, the largest shares of the screen it may take, and the scale bounds,
// with the scale they should give.
struct FitCase {
  const char* name;
  float defaultX, defaultY, maxX, maxY;
  bool allowExpansion;
  float minScale, maxScale;
  float expected;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
class AspectRatioBoardFitterTest : public AspectRatioTest, public ::testing::WithParamInterface<FitCase> {};

// All three axes are compared exactly because one factor must be used for x, y and z.
TEST_P(AspectRatioBoardFitterTest, ScaleFromTheWidthShareThenTheHeightLimitThenTheBounds) {
  const FitCase& c = GetParam();
  AspectRatioManager& manager = Manager();
  auto& fitter = Build<AspectRatioBoardFitter>("Board", [&](AspectRatioBoardFitter& f) {
    f.defaultX = c.defaultX;
    f.defaultY = c.defaultY;
    f.maxXViewport = c.maxX;
    f.maxYViewport = c.maxY;
    f.allowExpansion = c.allowExpansion;
    f.minScale = c.minScale;
    f.maxScale = c.maxScale;
  });
  manager.UpdateAspectRatio();
  const Engine::Vector3 s = fitter.transform().localScale();
  EXPECT_NEAR(s.x, c.expected, 1e-5);
  EXPECT_EQ(s.x, s.y);
  EXPECT_EQ(s.x, s.z);
}

// The order of the steps shows in the combined cases. expanded_then_height_limited first grows to
// 5 / 2 = 2.5, which would make the board 20 high, so the limit of 5 units brings it to 5 / 8 =
// 0.625. In maximum_first_then_minimum the bounds contradict each other (minimum 2, maximum 1) and
// the minimum wins because it is applied last.
INSTANTIATE_TEST_SUITE_P(
    Cases, AspectRatioBoardFitterTest,
    ::testing::Values(
        FitCase{"narrower_keeps_scale_1", 4, 4, 1, 1, false, 0, 999, 1},
        FitCase{"narrower_expands_when_allowed", 4, 4, 1, 1, true, 0, 999, kWorldW / 4},
        FitCase{"wider_shrinks_to_the_width", 10, 2, 1, 1, false, 0, 999, kWorldW / 10},
        FitCase{"share_of_the_width", 5, 5, 0.8f, 1, false, 0, 999, 0.8f * kWorldW / 5},
        FitCase{"too_tall_for_maxYViewport", 4, 12, 1, 0.6f, false, 0, 999, 0.6f * kWorldH / 12},
        FitCase{"expanded_then_height_limited", 2, 8, 1, 0.5f, true, 0, 999, 0.5f * kWorldH / 8},
        FitCase{"maxScale", 2, 2, 1, 1, true, 0, 1.5f, 1.5f},
        FitCase{"minScale", 50, 1, 1, 1, false, 0.2f, 999, 0.2f},
        FitCase{"maximum_first_then_minimum", 4, 4, 1, 1, false, 2, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// No manager update is called, so each new scale must come from the setter. The second one allows
// 0.1 x 10 = 1 world unit of height for a board 4 high, which gives 0.25.
TEST_F(AspectRatioTest, BoardFitterSettersUpdateAtOnce) {
  Manager();
  auto& fitter = Build<AspectRatioBoardFitter>("Board", [](AspectRatioBoardFitter& f) {
    f.defaultX = 4;
    f.defaultY = 4;
  });
  fitter.SetWorldUnits(10, 4);
  EXPECT_NEAR(fitter.transform().localScale().x, kWorldW / 10, 1e-5);
  fitter.SetMaxYViewport(0.1f);  // 0.5 x 4 = 2 world units = 0.2 of the height
  EXPECT_NEAR(fitter.transform().localScale().x, 0.1f * kWorldH / 4, 1e-5);
}

TEST_F(AspectRatioTest, BoardFitterWithAZeroSizeKeepsItsLastScaleAndLogsOnce) {
  AspectRatioManager& manager = Manager();
  auto& fitter = Build<AspectRatioBoardFitter>("Board", [](AspectRatioBoardFitter& f) {
    f.defaultX = 10;
    f.defaultY = 2;
  });
  manager.UpdateAspectRatio();
  // The good scale is 5 / 10 = 0.5, different from the default of 1, so a reset would be noticed.
  const Engine::Vector3 good = fitter.transform().localScale();
  TestSupport::LogLines lines;
  // A zero width and a zero height are tried in turn, and together they may log just one problem.
  for (auto [w, h] : {std::pair{0.0f, 2.0f}, std::pair{10.0f, 0.0f}}) {
    fitter.SetWorldUnits(w, h);
    manager.UpdateAspectRatio();
    EXPECT_EQ(fitter.transform().localScale(), good);
  }
  EXPECT_EQ(lines.ProblemsMentioning("cannot be fitted"), 1) << lines.All();
}

TEST_F(AspectRatioTest, BoardFitterRegisteredByHandOnlyMovesThroughItsSetters) {
  AspectRatioManager& manager = Manager();
  auto& fitter = Build<AspectRatioBoardFitter>("Board", [](AspectRatioBoardFitter& f) {
    f.registerOnAwake = false;
    f.defaultX = 10;
  });
  // A board 10 wide would shrink to 0.5 if the manager reached it; a scale of 1 shows that it did
  // not.
  manager.UpdateAspectRatio();
  EXPECT_EQ(fitter.transform().localScale(), Engine::Vector3::One());
}

class AspectRatioRelativeFitterTest : public AspectRatioTest {
 protected:
  // Builds both pairs before the fitter that refers to them. Outside, the frame's y of 2 puts the
  // ends at 3 and -1 in world space: span 4, middle 1. The relative ends at 1.5 and -0.5 span 2
  // around 0.5, so the heights ask for a scale of 2.
  AspectRatioRelativeFitter& Fitter(float localXSize) {
    Engine::GameObject& frame = scene.CreateGameObject("Frame");
    frame.transform().SetLocalPosition({0, 2, 0});  // the outside pair is read in world space
    top = &scene.CreateGameObject("Top", &frame.transform()).transform();
    top->SetLocalPosition({0, 1, 0});
    bottom = &scene.CreateGameObject("Bottom", &frame.transform()).transform();
    bottom->SetLocalPosition({0, -3, 0});
    resized = &scene.CreateGameObject("Resized").transform();
    topRel = &scene.CreateGameObject("TopRel", resized).transform();
    topRel->SetLocalPosition({0, 1.5f, 0});
    bottomRel = &scene.CreateGameObject("BottomRel", resized).transform();
    bottomRel->SetLocalPosition({0, -0.5f, 0});
    return Build<AspectRatioRelativeFitter>("Fitter", [=, this](AspectRatioRelativeFitter& f) {
      f.topOutside = top;
      f.bottomOutside = bottom;
      f.topRelative = topRel;
      f.bottomRelative = bottomRel;
      f.resizedComponent = resized;
      f.localXSize = localXSize;
    });
  }
  // Null until Fitter() has run, so a test must call it before reading them.
  Engine::Transform *top = nullptr, *bottom = nullptr, *resized = nullptr, *topRel = nullptr, *bottomRel = nullptr;
};

TEST_F(AspectRatioRelativeFitterTest, TheRelativeSpanCoversTheOutsideSpan) {
  AspectRatioManager& manager = Manager();
  Fitter(2);  // the width allows 5 / 2 = 2.5, the heights ask for 4 / 2 = 2
  manager.UpdateAspectRatio();
  EXPECT_NEAR(resized->localScale().x, 2, 1e-5);
  EXPECT_NEAR(topRel->position().y, top->position().y, 1e-5);
  EXPECT_NEAR(bottomRel->position().y, bottom->position().y, 1e-5);
}

TEST_F(AspectRatioRelativeFitterTest, TheScreenWidthLimitsTheScaleAndTheMidpointsMeet) {
  AspectRatioManager& manager = Manager();
  Fitter(4);  // the width allows 5 / 4
  manager.UpdateAspectRatio();
  const float s = kWorldW / 4;
  EXPECT_NEAR(resized->localScale().x, s, 1e-5);
  EXPECT_NEAR(resized->localScale().y, s, 1e-5);
  // The span is now 2 x 1.25 = 2.5 and cannot cover 4, so the middles are lined up instead. The
  // relative middle of 0.5 scales to 0.625, which puts the resized node at 1 - 0.625 = 0.375.
  const float outsideMid = (top->position().y + bottom->position().y) / 2;
  EXPECT_NEAR((topRel->position().y + bottomRel->position().y) / 2, outsideMid, 1e-5);
  EXPECT_NEAR(resized->localPosition().y, outsideMid - s * 0.5f, 1e-5);
}

TEST_F(AspectRatioRelativeFitterTest, AZeroSpanOrZeroWidthKeepsTheLastScaleAndLogsOnce) {
  AspectRatioManager& manager = Manager();
  auto& fitter = Fitter(2);
  manager.UpdateAspectRatio();
  const Engine::Vector3 goodScale = resized->localScale(), goodPos = resized->localPosition();
  TestSupport::LogLines lines;
  // Both relative ends now coincide, and dividing by their span would be a division by zero.
  topRel->SetLocalPosition(bottomRel->localPosition());
  manager.UpdateAspectRatio();
  // The span is restored first, so the zero width is the only bad value in the next update.
  topRel->SetLocalPosition({0, 1.5f, 0});
  fitter.localXSize = 0;
  manager.UpdateAspectRatio();
  EXPECT_EQ(resized->localScale(), goodScale);
  EXPECT_EQ(resized->localPosition(), goodPos);
  EXPECT_EQ(lines.ProblemsMentioning("the scale stays"), 1) << lines.All();
  fitter.resizedComponent = nullptr;
  manager.UpdateAspectRatio();  // a missing node: logged, nothing touched
  EXPECT_EQ(resized->localScale(), goodScale);
}

}  // namespace
