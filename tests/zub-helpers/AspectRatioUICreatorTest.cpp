/*
 * Checks how a creator shares the screen's height among UI components and stacks them. A manager
 * pass reaches the creator, which first offers each component the height still left, by priority,
 * and then places them in hierarchy order from an edge of the safe area. Settings objects tie the
 * two sides together: the hierarchy lists them, and each component registers itself in its own.
 * Heights are fractions of the viewport; on the fixture's screen 0.1 is one world unit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "tests/zub-helpers/AspectRatioFixture.h"

namespace {

using AspectRatioTesting::AspectRatioTest;
using Settings = std::shared_ptr<AspectRatioUIComponentSettings>;

// Wants a fixed viewport height and takes what is left when less; notes what it was offered.
class FixedSlot : public AspectRatioUIComponent {
 public:
  FixedSlot(std::vector<std::string>& log, std::string name, float wanted)
      : _log(log), _name(std::move(name)), _wanted(wanted) {}
  // The two results serve different readers: used is reported back to the creator, which lowers
  // the next offer by it, and _viewportYSize is the component's own record of its height.
  void UpdateSize(float available, float& used) override {
    // to_string rounds to six decimals, so the tests build their expected lines with the same call
    // and last-digit float differences rarely matter.
    _log.push_back(_name + " " + std::to_string(available));
    // The inner max keeps a negative rest from becoming a negative height. With 0.5 wanted and 0.1
    // left, the slot takes 0.1.
    _viewportYSize = used = std::min(_wanted, std::max(available, 0.0f));
  }

 private:
  std::vector<std::string>& _log;
  std::string _name;
  float _wanted;
};

class AspectRatioUICreatorTest : public AspectRatioTest {
 protected:
  // The base constructor has already reset the screen and set 1000 x 2000, so the safe area set
  // here stays in force.
  AspectRatioUICreatorTest() { Engine::Screen::SetSafeArea(Engine::Rect(0, 100, 1000, 1800)); }  // 0.05 .. 0.95

  // Returns the settings, not the component, since those are what a hierarchy holds. They are
  // assigned while the object is inactive, so the component can register in them as it wakes.
  Settings Slot(const std::string& name, float wanted, int priority = 0) {
    auto settings = std::make_shared<AspectRatioUIComponentSettings>();
    settings->priority = priority;
    Build<FixedSlot>(name, [&](FixedSlot& s) { s.Settings = settings; }, nullptr, sizeLog, name, wanted);
    return settings;
  }
  // The base scale is the object's width and height in world units at scale 1; the padding is the
  // fraction of the screen's width to leave free.
  ARUIComp_XFlusher& Flusher(const std::string& name, Settings settings, Engine::Vector2 base, float xPadding) {
    return Build<ARUIComp_XFlusher>(name, [&](ARUIComp_XFlusher& f) {
      f.Settings = settings;
      f.baseWorldUnitScale = base;
      f.xPadding = xPadding;
    });
  }
  AspectRatioUICreator& Creator(std::vector<Settings> hierarchy, bool fromBottom, bool factorSafeArea = false) {
    return Build<AspectRatioUICreator>("Creator", [&](AspectRatioUICreator& c) {
      c.hierarchy = hierarchy;
      c.setPositionsFromBottom = fromBottom;
      c.factorSafeArea = factorSafeArea;
    });
  }
  // Needs a living component, since RegisteredComponent turns null once it is destroyed.
  float YOf(const Settings& s) { return s->RegisteredComponent->transform().position().y; }

  std::vector<std::string> sizeLog;
};

TEST_F(AspectRatioUICreatorTest, FromTheBottomTheHierarchyStacksUpFromTheSafeAreasBottom) {
  AspectRatioManager& manager = Manager();
  Settings a = Slot("a", 0.2f), b = Slot("b", 0.1f), c = Slot("c", 0.3f);
  Creator({a, b, c}, true);
  manager.UpdateAspectRatio();
  // A position is the centre of a strip. Here a fills 0.05 to 0.25 with its centre at 0.15, b
  // fills 0.25 to 0.35, and c fills 0.35 to 0.65.
  EXPECT_NEAR(YOf(a), World(0, 0.05f + 0.1f).y, 1e-4);
  EXPECT_NEAR(YOf(b), World(0, 0.25f + 0.05f).y, 1e-4);
  EXPECT_NEAR(YOf(c), World(0, 0.35f + 0.15f).y, 1e-4);
}

TEST_F(AspectRatioUICreatorTest, FromTheTopTheHierarchyStacksDownFromTheSafeAreasTopLastFirst) {
  AspectRatioManager& manager = Manager();
  Settings a = Slot("a", 0.2f), b = Slot("b", 0.1f), c = Slot("c", 0.3f);
  Creator({a, b, c}, false);
  manager.UpdateAspectRatio();
  // The last entry takes the top strip, 0.65 to 0.95, then b 0.55 to 0.65 and a 0.35 to 0.55. The
  // order on screen is thus the same as when stacking from the bottom; just the anchored edge
  // differs.
  EXPECT_NEAR(YOf(c), World(0, 0.95f - 0.15f).y, 1e-4);
  EXPECT_NEAR(YOf(b), World(0, 0.65f - 0.05f).y, 1e-4);
  EXPECT_NEAR(YOf(a), World(0, 0.55f - 0.1f).y, 1e-4);
}

TEST_F(AspectRatioUICreatorTest, SizesGoByDescendingPriorityStableForTiesFromWhatIsLeft) {
  AspectRatioManager& manager = Manager();
  Settings low = Slot("low", 0.5f, 0), tieA = Slot("tieA", 0.3f, 5), high = Slot("high", 0.2f, 9),
           tieB = Slot("tieB", 0.3f, 5);
  Creator({low, tieA, high, tieB}, true, true);  // 0.9 of the height to share
  manager.UpdateAspectRatio();
  // The offers run 0.9, 0.7, 0.4 and 0.1. The subtractions are written out one by one to follow
  // the same float steps as the running rest.
  EXPECT_EQ(sizeLog, (std::vector<std::string>{"high " + std::to_string(0.9f), "tieA " + std::to_string(0.9f - 0.2f),
                                               "tieB " + std::to_string(0.9f - 0.2f - 0.3f),
                                               "low " + std::to_string(0.9f - 0.2f - 0.3f - 0.3f)}));
  // The slot wanted 0.5 but came last, so it gets the remaining 0.1.
  EXPECT_NEAR(low->CurrentViewportSize(), 0.1f, 1e-5);
  // Positions still follow the hierarchy's order: low, tieA, high, tieB from the bottom.
  EXPECT_NEAR(YOf(low), World(0, 0.05f + 0.05f).y, 1e-4);
  // The strips below it are low 0.1, tieA 0.3 and high 0.2, so tieB starts at 0.65 and has its
  // centre at 0.8.
  EXPECT_NEAR(YOf(tieB), World(0, 0.05f + 0.1f + 0.3f + 0.2f + 0.15f).y, 1e-4);
}

TEST_F(AspectRatioUICreatorTest, APriorityOrHierarchyChangedBetweenUpdatesReordersTheSizing) {
  AspectRatioManager& manager = Manager();
  Settings a = Slot("a", 0.2f, 1), b = Slot("b", 0.1f, 2);
  AspectRatioUICreator& creator = Creator({a, b}, true);
  manager.UpdateAspectRatio();
  EXPECT_EQ(sizeLog, (std::vector<std::string>{"b " + std::to_string(1.0f), "a " + std::to_string(0.9f)}));

  sizeLog.clear();
  // Changed on the shared settings with no call to the creator, so a sizing order kept from the
  // first pass would show up here. The new order is a, c, b with offers of 1.0, 0.8 and 0.5.
  a->priority = 3;
  Settings c = Slot("c", 0.3f, 3);  // ties with a, after it in the hierarchy
  creator.hierarchy.push_back(c);
  manager.UpdateAspectRatio();
  EXPECT_EQ(sizeLog, (std::vector<std::string>{"a " + std::to_string(1.0f), "c " + std::to_string(0.8f),
                                               "b " + std::to_string(0.8f - 0.3f)}));

  sizeLog.clear();
  // Components dropped from the hierarchy are offered nothing and take no room, so c moves down to
  // the safe area's bottom.
  creator.hierarchy = {c};
  manager.UpdateAspectRatio();
  EXPECT_EQ(sizeLog, std::vector<std::string>{"c " + std::to_string(1.0f)});
  EXPECT_NEAR(YOf(c), World(0, 0.05f + 0.15f).y, 1e-4);
}

// The safe area covers 0.9 of the height, yet 1.0 is offered. The flag governs just the amount to
// share; the stack starts at the safe area's edge either way.
TEST_F(AspectRatioUICreatorTest, WithoutFactorSafeAreaTheWholeHeightIsOnOffer) {
  AspectRatioManager& manager = Manager();
  Settings a = Slot("a", 0.2f);
  Creator({a}, true, false);
  manager.UpdateAspectRatio();
  EXPECT_EQ(sizeLog, std::vector<std::string>{"a " + std::to_string(1.0f)});
}

TEST_F(AspectRatioUICreatorTest, FlusherSpansTheWidthLessPaddingAndTakesTheHeightThatFollows) {
  AspectRatioManager& manager = Manager();
  auto settings = std::make_shared<AspectRatioUIComponentSettings>();
  auto& flusher = Flusher("Score", settings, {2.5f, 2}, 0.2f);  // half the screen wide at scale 1
  flusher.transform().SetLocalPosition({0.25f, 0, 4});
  Creator({settings}, true);
  manager.UpdateAspectRatio();
  // 0.8 of the width over a base share of 0.5 gives scale 1.6. The height follows as 1.6 * 2 = 3.2
  // units, or 0.32 of the viewport.
  const float scale = (1 - 0.2f) / (2.5f / 5);
  EXPECT_NEAR(flusher.transform().localScale().x, scale, 1e-5);
  EXPECT_NEAR(2.5f * flusher.transform().localScale().x / 5, 0.8f, 1e-5) << "spans 0.8 of the width";
  EXPECT_NEAR(flusher.ViewportYSize(), scale * 2 / 10, 1e-5);
  const Engine::Vector3 p = flusher.transform().position();
  EXPECT_NEAR(p.y, World(0, 0.05f + scale * 2 / 10 / 2).y, 1e-4);
  EXPECT_FLOAT_EQ(p.x, 0.25f) << "x and z kept";
  EXPECT_FLOAT_EQ(p.z, 4);
}

TEST_F(AspectRatioUICreatorTest, FlusherNeverTakesMoreThanIsLeft) {
  AspectRatioManager& manager = Manager();
  auto board = std::make_shared<AspectRatioUIComponentSettings>();
  board->priority = 1;
  Settings banner = Slot("banner", 0.1f, 2);
  // Filling the width needs scale 1 and thus 20 units of height on a screen showing 10. The banner
  // leaves 0.8, or 8 units, so the height decides and the scale drops to 0.4.
  auto& flusher = Flusher("Board", board, {5, 20}, 0);  // would be twice the screen's height
  Creator({banner, board}, true, true);
  manager.UpdateAspectRatio();
  EXPECT_NEAR(flusher.ViewportYSize(), 0.9f - 0.1f, 1e-5);
  EXPECT_NEAR(flusher.transform().localScale().x, 0.8f * 10 / 20, 1e-5);
  // Top of the stack at the safe area's top.
  EXPECT_NEAR(YOf(board) + 0.8f * 10 / 2, World(0, 0.95f).y, 1e-4);
}

TEST_F(AspectRatioUICreatorTest, ADestroyedComponentLeavesItsSettingsAndTakesNoRoom) {
  AspectRatioManager& manager = Manager();
  Settings a = Slot("a", 0.2f), b = Slot("b", 0.1f);
  Creator({a, b}, true);
  // The hierarchy still holds the settings, so the creator meets an entry without a component. It
  // must skip it: b is offered the full height and sits at the very bottom.
  scene.Destroy(a->RegisteredComponent->gameObject());
  EXPECT_EQ(a->RegisteredComponent, nullptr);
  EXPECT_EQ(a->CurrentViewportSize(), 0);
  manager.UpdateAspectRatio();
  EXPECT_EQ(sizeLog, std::vector<std::string>{"b " + std::to_string(1.0f)});
  EXPECT_NEAR(YOf(b), World(0, 0.05f + 0.05f).y, 1e-4);
}

}  // namespace
