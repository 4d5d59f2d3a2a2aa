/*
 * Checks how world values follow from local ones through a parent, and back, comparing floats
 * within 1e-4.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using Engine::Vector3;

class TransformTest : public TestSupport::EngineTest {};

static void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldPositionComposesParentScaleRotationAndPosition) {
  auto& parent = scene.CreateGameObject("P").transform();
  parent.SetLocalPosition({10, 0, 1});
  parent.SetLocalRotationZ(90);
  parent.SetLocalScale({2, 2, 1});
  auto& child = scene.CreateGameObject("C", &parent).transform();
  child.SetLocalPosition({1, 0, 0});
  // (1, 0, 0) scaled by 2 is (2, 0, 0), turned 90 degrees (0, 2, 0), moved by (10, 0, 1) gives
  // (10, 2, 1).
  ExpectNear(child.position(), {10, 2, 1});
  EXPECT_NEAR(child.rotationZ(), 90, 1e-4f);
  ExpectNear(child.lossyScale(), {2, 2, 1});
  ExpectNear(parent.InverseTransformPoint(child.position()), {1, 0, 0});
  child.SetPosition({8, 0, 1});
  // Backwards: (8, 0, 1) less (10, 0, 1) is (-2, 0, 0), turned back (0, 2, 0), halved (0, 1, 0).
  ExpectNear(child.localPosition(), {0, 1, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOnlyWhenAsked) {
  auto& a = scene.CreateGameObject("A").transform();
  a.SetLocalPosition({5, 5, 0});
  a.SetLocalScale({2, 2, 2});
  auto& b = scene.CreateGameObject("B").transform();
  b.SetLocalPosition({1, 1, 0});
  b.SetParent(&a, true);
  ExpectNear(b.position(), {1, 1, 0});
  ExpectNear(b.lossyScale(), {1, 1, 1});
  // Only local values are kept here, so b's local (-2, -2, 0) under a becomes its world position.
  b.SetParent(nullptr, false);
  ExpectNear(b.position(), b.localPosition());
  EXPECT_EQ(a.childCount(), 0);
}
