/*
 * Checks point queries against box colliders, first on single boxes under offset, rotation, scale
 * and a parent, then through Physics2D over a whole scene. Tests change transforms and active
 * states after a box is made, so a query has to work from the current state and not from one saved
 * at creation. Where boxes overlap, creation order decides which one is on top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/BoxCollider2D.h"
#include "support/EngineFixture.h"

using namespace Engine;

class ColliderTest : public TestSupport::EngineTest {
 protected:
  // The position is local to the parent and the size is in local units, before any scale. The
  // scene holds the object, so the reference must not be used once that object is destroyed.
  BoxCollider2D& MakeBox(const char* name, Vector3 position, Vector2 size, Transform* parent = nullptr) {
    auto& obj = scene.CreateGameObject(name, parent);
    obj.transform().SetLocalPosition(position);
    auto& box = obj.AddComponent<BoxCollider2D>();
    box.size = size;
    return box;
  }
};

TEST_F(ColliderTest, EdgesAndCornersCountAsInside) {
  // Spans x from 4 to 6 and y from 4.5 to 5.5.
  auto& box = MakeBox("Box", {5, 5, 0}, {2, 1});
  struct Case { Vector2 p; bool inside; };
  const Case cases[] = {
      {{5, 5}, true},       {{4, 4.5f}, true},     {{6, 5.5f}, true},    {{6, 5}, true},
      {{4, 5.5f}, true},    {{6.001f, 5}, false},  {{3.999f, 5}, false}, {{5, 5.501f}, false},
      {{5, 4.499f}, false}, {{0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(box.OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(ColliderTest, OffsetMovesTheBoxInLocalUnits) {
  auto& box = MakeBox("Box", {0, 0, 0}, {1, 1});
  box.offset = {2, 0};
  box.transform().SetLocalScale({2, 2, 1});  // the offset scales with the object
  // Scale 2 moves the centre to x = 4 and widens the box to x 3 to 5 and y -1 to 1, so (5, 1) is a
  // corner and the object's own origin lies outside.
  EXPECT_TRUE(box.OverlapPoint({4, 0}));
  EXPECT_TRUE(box.OverlapPoint({5, 1}));
  EXPECT_FALSE(box.OverlapPoint({0, 0}));
  EXPECT_FALSE(box.OverlapPoint({2.9f, 0}));
}

TEST_F(ColliderTest, HonoursRotation) {
  auto& box = MakeBox("Bar", {5, 5, 0}, {4, 1});
  box.transform().SetLocalRotationZ(90);  // the bar now stands upright
  // Upright, the bar spans x 4.5 to 5.5 and y 3 to 7.
  EXPECT_TRUE(box.OverlapPoint({5, 6.9f}));
  EXPECT_TRUE(box.OverlapPoint({5.5f, 7}));  // rotated corner
  EXPECT_FALSE(box.OverlapPoint({6.9f, 5}));
  box.transform().SetLocalRotationZ(45);
  const float r = std::sqrt(0.5f);  // unit offsets along the rotated axes
  // The half length 2 now points along (r, r) and the half width 0.5 along (-r, r), so factors of
  // 2.1 and 0.6 fall just outside.
  EXPECT_TRUE(box.OverlapPoint({5 + 2 * r, 5 + 2 * r}));        // end of the long axis
  EXPECT_FALSE(box.OverlapPoint({5 + 2.1f * r, 5 + 2.1f * r}));
  EXPECT_TRUE(box.OverlapPoint({5 - 0.5f * r, 5 + 0.5f * r}));  // edge of the short axis
  EXPECT_FALSE(box.OverlapPoint({5 - 0.6f * r, 5 + 0.6f * r}));
  EXPECT_FALSE(box.OverlapPoint({6.5f, 5}));  // inside the unrotated box only
}

TEST_F(ColliderTest, HonoursScaleAndParents) {
  auto& parent = scene.CreateGameObject("Tray").transform();
  parent.SetLocalPosition({-3, 2, 0});
  parent.SetLocalRotationZ(180);
  parent.SetLocalScale({0.5f, 0.5f, 1});
  auto& box = MakeBox("Piece", {2, 0, 0}, {2, 2}, &parent);
  box.transform().SetLocalScale({2, 3, 1});
  // World centre: -3 + (-1) = -4; world size 2 x 3.
  EXPECT_TRUE(box.OverlapPoint({-4, 2}));
  // Half of 2 x 3 around (-4, 2) gives x -5 to -3 and y 0.5 to 3.5; this point and the next are
  // opposite corners.
  EXPECT_TRUE(box.OverlapPoint({-5, 3.5f}));
  EXPECT_TRUE(box.OverlapPoint({-3, 0.5f}));
  EXPECT_FALSE(box.OverlapPoint({-2.9f, 2}));
  EXPECT_FALSE(box.OverlapPoint({-4, 3.6f}));
  EXPECT_FALSE(box.OverlapPoint({-2, 2}));  // where it would be without the parent's rotation
}

TEST_F(ColliderTest, ZeroScaleHitsNothing) {
  auto& box = MakeBox("Hidden", {0, 0, 0}, {1, 1});
  box.transform().SetLocalScale({0, 0, 1});
  // The box has shrunk to this very point, and a zero scale has no inverse to map the point back
  // with.
  EXPECT_FALSE(box.OverlapPoint({0, 0}));
}

TEST_F(ColliderTest, PickingReturnsTheTopmostLiveCollider) {
  auto& under = MakeBox("Under", {0, 0, 0}, {4, 4});
  // Covers x 0 to 2 inside Under's -2 to 2, so (1, 0) hits both boxes and (-1.5, 0) only Under.
  auto& over = MakeBox("Over", {1, 0, 0}, {2, 2});
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {1, 0}), &over);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {-1.5f, 0}), &under);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {9, 9}), nullptr);
  auto all = Physics2D::OverlapPointAll(scene, {1, 0});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &over);
  EXPECT_EQ(all[1], &under);
  EXPECT_EQ(Physics2D::OverlapPointAll(scene, {1, 0}, 1).size(), 1u);

  // Disabling, deactivating and destroying are tried one at a time, each undone before the next,
  // so that one cause alone explains the result.
  over.SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {1, 0}), &under);
  over.SetEnabled(true);
  over.gameObject().SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {1, 0}), &under);
  over.gameObject().SetActive(true);
  // Picking must skip the object straight away, with no scene step in between.
  scene.Destroy(over.gameObject());
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {1, 0}), &under);
}

TEST_F(ColliderTest, CreationOrderDecidesEvenWhenAnObjectWakesLater) {
  auto& sleeping = scene.CreateGameObject("Late", nullptr, false);
  auto& first = sleeping.AddComponent<BoxCollider2D>();  // created first, wakes last
  auto& second = MakeBox("Second", {0, 0, 0}, {1, 1});
  sleeping.SetActive(true);
  // Going by wake order would return first here.
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), &second);
  scene.Destroy(second.gameObject());
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), &first);
}

TEST_F(ColliderTest, QueriesSeeOnlyTheirScene) {
  MakeBox("Here", {0, 0, 0}, {1, 1});
  // Both scenes are alive together, so a collider list shared between them would find Here.
  Scene other;
  EXPECT_EQ(Physics2D::OverlapPoint(other, {0, 0}), nullptr);
}
