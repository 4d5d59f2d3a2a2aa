// Which components the phases of a frame visit: only those with work in that phase, and each
// one again after it left a phase for a while (disabled, deactivated, not yet started).
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using Engine::GameObject;
using TestSupport::Recorder;
using Strings = std::vector<std::string>;

namespace {

class Plain : public Engine::Component {};

class UpdateOnly : public Engine::Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Counts its LateUpdate calls, through a base class that overrides only LateUpdate.
class LateBase : public Engine::Component {
 public:
  int lateUpdates = 0;

 protected:
  void LateUpdate() override { ++lateUpdates; }
};
class LateDerived : public LateBase {};

class PhaseVisitTest : public TestSupport::EngineTest {};

TEST_F(PhaseVisitTest, ComponentsWithoutFrameWorkLeaveThePhasesAfterTheirFirstFrame) {
  GameObject& o = scene.CreateGameObject("O");
  for (int i = 0; i < 5; ++i) o.AddComponent<Plain>();
  auto& updater = o.AddComponent<UpdateOnly>();
  auto& late = scene.CreateGameObject("P").AddComponent<LateDerived>();
  scene.CreateGameObject("R").AddComponent<Recorder>(log, "r");
  EXPECT_EQ(scene.startingCount(), 8u);
  Frames(1);
  EXPECT_EQ(scene.startingCount(), 0u);
  EXPECT_EQ(scene.updatingCount(), 2u);      // updater and r
  EXPECT_EQ(scene.lateUpdatingCount(), 2u);  // late and r
  Frames(3);
  EXPECT_EQ(updater.updates, 4);
  EXPECT_EQ(late.lateUpdates, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.LateUpdate"), 4);
}

TEST_F(PhaseVisitTest, AComponentOutOfPlayKeepsItsPlaceAndComesBackWithoutASecondStart) {
  GameObject& a = scene.CreateGameObject("A");
  a.AddComponent<Recorder>(log, "a");
  scene.CreateGameObject("B").AddComponent<Recorder>(log, "b");
  Frames(1);
  a.SetActive(false);
  Frames(2);
  log.clear();
  a.SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (Strings{"a.OnEnable", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(PhaseVisitTest, DestroyedBeforeItsFirstFrameIsNeverCalled) {
  GameObject& a = scene.CreateGameObject("A");
  auto& alone = a.AddComponent<Recorder>(log, "alone");
  GameObject& b = scene.CreateGameObject("B");
  b.AddComponent<Recorder>(log, "b1");
  scene.CreateGameObject("Child", &b.transform()).AddComponent<Recorder>(log, "child");
  scene.Destroy(alone);
  scene.Destroy(b);
  EXPECT_EQ(scene.startingCount(), 0u);
  log.clear();
  Frames(2);
  EXPECT_TRUE(log.empty());
}

// Disables a later component in its Start, which a later frame enables again.
class DisablesInStart : public Engine::Component {
 public:
  Engine::Component* victim = nullptr;

 protected:
  void Start() override { victim->SetEnabled(false); }
};

TEST_F(PhaseVisitTest, PassedOverWhileDisabledStartsWhenEnabledLater) {
  auto& disabler = scene.CreateGameObject("A").AddComponent<DisablesInStart>();
  auto& victim = scene.CreateGameObject("B").AddComponent<Recorder>(log, "b");
  disabler.victim = &victim;
  Frames(2);
  EXPECT_EQ(scene.startingCount(), 0u);
  log.clear();
  victim.SetEnabled(true);
  EXPECT_EQ(scene.startingCount(), 1u);
  Frames(1);
  EXPECT_EQ(log, (Strings{"b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}));
}

}  // namespace
