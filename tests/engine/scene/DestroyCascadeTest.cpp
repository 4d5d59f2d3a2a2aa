// Destruction asked for from inside OnDisable and OnDestroy: outside a frame, and while the
// scene closes.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using Engine::GameObject;
using TestSupport::Recorder;
using Strings = std::vector<std::string>;

namespace {

// What a component does from its teardown calls, as owners of popups and indicators do.
class Teardown : public Engine::Component {
 public:
  // DestroyOther needs the other object passed to the constructor; the remaining two acts do not
  // read it and leave it null.
  enum class Act { DestroyOther, DestroyOwnObject, CreateObject };
  Teardown(Strings& log, Act act, GameObject* other = nullptr) : _log(log), _act(act), _other(other) {}

 protected:
  // The entry is logged before acting, so whatever the act sets off appears after it in the log.
  void OnDestroy() override {
    _log.push_back("teardown.OnDestroy");
    switch (_act) {
      case Act::DestroyOther: scene().Destroy(*_other); break;
      case Act::DestroyOwnObject: scene().Destroy(gameObject()); break;
      case Act::CreateObject:
        for (int i = 0; i < 40; ++i)  // enough to move the scene's object list in memory
          scene().CreateGameObject("made while closing").AddComponent<Recorder>(_log, "made");
        break;
    }
  }

 private:
  Strings& _log;
  Act _act;
  GameObject* _other;
};

// The base fixture supplies the scene, the log and Frames used below.
class DestroyCascadeTest : public TestSupport::EngineTest {};

// No frame runs here: the popup's OnDisable and OnDestroy must both be logged before the outer
// Destroy call returns.
TEST_F(DestroyCascadeTest, OutsideAFrameWhatOnDestroyDestroysGoesAtOnce) {
  GameObject& popup = scene.CreateGameObject("Popup");
  popup.AddComponent<Recorder>(log, "popup");
  GameObject& owner = scene.CreateGameObject("Owner");
  owner.AddComponent<Teardown>(log, Teardown::Act::DestroyOther, &popup);
  log.clear();
  scene.Destroy(owner);
  EXPECT_EQ(log, (Strings{"teardown.OnDestroy", "popup.OnDisable", "popup.OnDestroy"}));
  EXPECT_EQ(scene.Find("Popup"), nullptr);
}

// Destroy is given the component, not its object. Its OnDestroy then ends the holder, which must
// take the sibling along without calling the first component's OnDestroy again.
TEST_F(DestroyCascadeTest, AComponentWhoseOnDestroyEndsItsOwnObject) {
  GameObject& holder = scene.CreateGameObject("Holder");
  auto& teardown = holder.AddComponent<Teardown>(log, Teardown::Act::DestroyOwnObject);
  holder.AddComponent<Recorder>(log, "sibling");
  log.clear();
  scene.Destroy(teardown);
  EXPECT_EQ(log, (Strings{"teardown.OnDestroy", "sibling.OnDisable", "sibling.OnDestroy"}));
  EXPECT_EQ(scene.Find("Holder"), nullptr);
  // One more frame must run cleanly with the holder gone.
  Frames(1);
}

// The inner block closes the local scene before the checks, while the fixture's log lives on. The
// popup is reached twice, by its owner's teardown and by the closing scene, yet may be destroyed
// only once.
TEST_F(DestroyCascadeTest, ClosingTheSceneWhileTeardownDestroysAndCreates) {
  {
    Engine::Scene local;
    GameObject& popup = local.CreateGameObject("Popup");
    popup.AddComponent<Recorder>(log, "popup");
    local.CreateGameObject("Owner").AddComponent<Teardown>(log, Teardown::Act::DestroyOther, &popup);
    local.CreateGameObject("Self").AddComponent<Teardown>(log, Teardown::Act::DestroyOwnObject);
    local.CreateGameObject("Maker").AddComponent<Teardown>(log, Teardown::Act::CreateObject);
    log.clear();
  }
  // Everything that woke, including what teardown made, is disabled once and destroyed once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "popup.OnDestroy"), 1);
  // One each for Owner, Self and Maker.
  EXPECT_EQ(std::count(log.begin(), log.end(), "teardown.OnDestroy"), 3);
  // The two counts are compared with each other and not with 40, so the test requires balanced
  // calls without fixing how many of the late objects wake.
  EXPECT_EQ(std::count(log.begin(), log.end(), "made.Awake"), std::count(log.begin(), log.end(), "made.OnDestroy"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "made.OnEnable"), std::count(log.begin(), log.end(), "made.OnDisable"));
}

}  // namespace
