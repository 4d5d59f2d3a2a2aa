/*
 * Checks when a scene calls the lifecycle methods of its components, by comparing a shared log of
 * "name.Event" strings with the exact order expected. Recorders write the log, while small helper
 * components add or destroy things from inside Start or Update to test changes made in the middle
 * of a frame. Most tests build objects, advance with Frames, and clear the log so that only the
 * step of interest is compared. The remaining tests cover lookup by path or type and messages sent
 * by name.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using Engine::GameObject;
using TestSupport::Recorder;
using Strings = std::vector<std::string>;

class LifecycleTest : public TestSupport::EngineTest {};

// Waking happens inside AddComponent, before any frame. A frame then runs in phases over all
// objects in creation order: every Start, then every Update, then every LateUpdate. The second
// frame has no Start entries, because Start runs once.
TEST_F(LifecycleTest, SceneComponentsWakeAtOnceAndStartOnTheFirstFrame) {
  GameObject& a = scene.CreateGameObject("A");
  a.AddComponent<Recorder>(log, "a1");
  a.AddComponent<Recorder>(log, "a2");
  scene.CreateGameObject("B").AddComponent<Recorder>(log, "b");
  EXPECT_EQ(log, (Strings{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable"}));
  log.clear();
  Frames(2);
  EXPECT_EQ(log, (Strings{"a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update", "b.Update", "a1.LateUpdate",
                          "a2.LateUpdate", "b.LateUpdate", "a1.Update", "a2.Update", "b.Update", "a1.LateUpdate",
                          "a2.LateUpdate", "b.LateUpdate"}));
}

// Adds a recorder to its own object during Update.
class Spawner : public Engine::Component {
 public:
  explicit Spawner(Strings& log) : _log(log) {}
  void Update() override {
    // Without the flag each further frame would add another recorder, and the second frame's log
    // would hold wake entries too.
    if (!_done) gameObject().AddComponent<Recorder>(_log, "late");
    _done = true;
  }

 private:
  Strings& _log;
  bool _done = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateWakesAtOnceAndStartsNextFrame) {
  scene.CreateGameObject("A").AddComponent<Spawner>(log);
  Frames(1);
  EXPECT_EQ(log, (Strings{"late.Awake", "late.OnEnable"}));  // no LateUpdate before its Start
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (Strings{"late.Start", "late.Update", "late.LateUpdate"}));
}

// The child is active itself but sits under an inactive parent, so a frame does not even wake it.
// Awake comes once, on the first activation; OnEnable comes again each time the parent is switched
// back on.
TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedThroughItsParent) {
  GameObject& parent = scene.CreateGameObject("P", nullptr, false);
  GameObject& child = scene.CreateGameObject("C", &parent.transform());
  child.AddComponent<Recorder>(log, "c");
  Frames(1);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(log, (Strings{"c.Awake", "c.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(log, (Strings{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledOrUpdated) {
  // The object starts inactive so that the recorder can be disabled before it wakes. On an active
  // object AddComponent would already have logged OnEnable.
  GameObject& a = scene.CreateGameObject("A", nullptr, false);
  auto& r = a.AddComponent<Recorder>(log, "r");
  r.SetEnabled(false);
  a.SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (Strings{"r.Awake"}));
  // Enabling calls OnEnable at once, but Start waits for the next frame, the first one the
  // component enters enabled.
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log, (Strings{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

class SelfDestroyer : public Engine::Component {
 public:
  explicit SelfDestroyer(Strings& log) : _log(log) {}
  void Update() override {
    _log.push_back("destroyer.Update");
    // During a frame Destroy only marks the object; its teardown calls come when the frame ends.
    scene().Destroy(gameObject());
  }

 private:
  Strings& _log;
};

// Both recorders have started by the time the first Update destroys their object, so they get
// teardown calls but no Update or LateUpdate. OnDisable runs through the parent and child first,
// and only then OnDestroy in the same order.
TEST_F(LifecycleTest, DestroyDuringUpdateEndsTheObjectAndItsChildrenAtTheEndOfTheFrame) {
  GameObject& a = scene.CreateGameObject("A");
  a.AddComponent<SelfDestroyer>(log);
  a.AddComponent<Recorder>(log, "a");
  GameObject& child = scene.CreateGameObject("Child", &a.transform());
  child.AddComponent<Recorder>(log, "child");
  log.clear();
  Frames(1);
  // Once destroyed, neither the object's later components nor its children update.
  EXPECT_EQ(log, (Strings{"a.Start", "child.Start", "destroyer.Update", "a.OnDisable", "child.OnDisable",
                          "a.OnDestroy", "child.OnDestroy"}));
  EXPECT_EQ(scene.Find("A"), nullptr);
  log.clear();
  Frames(1);
  EXPECT_TRUE(log.empty());
}

// "Off" woke before it was switched off, so it still hears focus and quit. On closing it gets
// OnDestroy alone, because its OnDisable already ran in SetActive, before the log was cleared.
TEST_F(LifecycleTest, FocusAndQuitReachEveryAwakeComponentAndClosingTheSceneDestroys) {
  {
    Engine::Scene local;
    local.CreateGameObject("A").AddComponent<Recorder>(log, "a");
    GameObject& off = local.CreateGameObject("Off");
    off.AddComponent<Recorder>(log, "off");
    off.SetActive(false);
    log.clear();
    local.SendApplicationFocus(false);
    local.SendApplicationQuit();
  }
  EXPECT_EQ(log, (Strings{"a.FocusLost", "off.FocusLost", "a.Quit", "off.Quit", "a.OnDisable", "a.OnDestroy",
                          "off.OnDestroy"}));
}

TEST_F(LifecycleTest, FindByPathAndComponentsInChildren) {
  GameObject& board = scene.CreateGameObject("Board");
  GameObject& column = scene.CreateGameObject("Column 3", &board.transform());
  GameObject& cell = scene.CreateGameObject("Grid Block [3,0]", &column.transform());
  auto& r = cell.AddComponent<Recorder>(log, "cell");
  EXPECT_EQ(scene.Find("Board/Column 3/Grid Block [3,0]"), &cell);
  // A path given to a transform starts below it, so "Board" is left out; the scene's Find starts
  // with the root's name.
  EXPECT_EQ(board.transform().Find("Column 3/Grid Block [3,0]"), &cell.transform());
  EXPECT_EQ(scene.Find("Board/Column 4"), nullptr);
  EXPECT_EQ(scene.FindAnywhere("Grid Block [3,0]"), &cell);
  EXPECT_EQ(board.GetComponentInChildren<Recorder>(), &r);
  // The cell stays active itself, but its inactive parent hides it from the search unless inactive
  // objects are asked for with true.
  column.SetActive(false);
  EXPECT_EQ(board.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(board.GetComponentInChildren<Recorder>(true), &r);
  EXPECT_EQ(board.GetComponentsInChildren<Recorder>(true).size(), 1u);
}

class Listener : public Engine::Component {
 public:
  std::string got;
  // The result tells the sender whether the message was taken; SendMessage returns false both for
  // a method no component accepts and for an object name that does not exist.
  bool ReceiveMessage(const std::string& method, const std::string& argument) override {
    if (method != "OnNative") return false;
    got = argument;
    return true;
  }
};

TEST_F(LifecycleTest, StringMessagesReachTheNamedObject) {
  auto& l = scene.CreateGameObject("ZUBNativeBridge").AddComponent<Listener>();
  EXPECT_TRUE(scene.SendMessage("ZUBNativeBridge", "OnNative", "hello"));
  EXPECT_EQ(l.got, "hello");
  EXPECT_FALSE(scene.SendMessage("ZUBNativeBridge", "Other", "x"));
  EXPECT_FALSE(scene.SendMessage("Nobody", "OnNative", "x"));
}

// Adds a recorder to another, later object from its Start.
class StartSpawner : public Engine::Component {
 public:
  StartSpawner(Strings& log, GameObject& target) : _log(log), _target(target) {}
  void Start() override { _target.AddComponent<Recorder>(_log, "late"); }

 private:
  Strings& _log;
  GameObject& _target;
};

// Target comes after Spawner, so the running start phase has yet to reach it when the recorder is
// added. The recorder must still wait: it wakes at once, but gets neither Start nor Update until
// the next frame.
TEST_F(LifecycleTest, ComponentAddedDuringTheStartPhaseToALaterObjectStartsNextFrame) {
  GameObject& spawner = scene.CreateGameObject("Spawner");
  GameObject& target = scene.CreateGameObject("Target");
  spawner.AddComponent<StartSpawner>(log, target);
  Frames(1);
  EXPECT_EQ(log, (Strings{"late.Awake", "late.OnEnable"}));
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (Strings{"late.Start", "late.Update", "late.LateUpdate"}));
}
