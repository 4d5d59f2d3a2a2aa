/*
 * Checks per-frame input in two layers: Input fed by hand, and ScriptedInput feeding it from a
 * schedule. BeginFrame closes the previous frame by clearing press and release edges and moving
 * touches on; feeds then add the new frame's changes, and reads come last. Input's state is
 * static, so both fixtures reset it around each test. In the scripted tests, Frame runs these
 * steps in order and then steps the scene, where a probe component notes what its Update sees.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;

class InputTest : public ::testing::Test {
 protected:
  // Some tests switch touch simulation off while MouseDrivesASimulatedTouch counts on it, so
  // nothing may carry over from one test to the next.
  InputTest() { Input::Reset(); }
  ~InputTest() override { Input::Reset(); }
  struct Mouse { bool down, held, up; };
  static Mouse Button0() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
  }
  static void ExpectMouse(bool down, bool held, bool up) {
    const Mouse m = Button0();
    EXPECT_EQ(m.down, down);
    EXPECT_EQ(m.held, held);
    EXPECT_EQ(m.up, up);
  }
};

TEST_F(InputTest, PressHoldReleaseEachShowForTheirFrames) {
  Input::BeginFrame();
  Input::FeedMouseButton(true, {10, 20});
  ExpectMouse(true, true, false);
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
  // Clears the down edge but leaves the button held, since no release has been fed.
  Input::BeginFrame();
  ExpectMouse(false, true, false);
  Input::FeedMouseMove({15, 25});
  // Feeds show at once; the new position does not wait for the next BeginFrame.
  EXPECT_EQ(Input::mousePosition(), Vector3(15, 25, 0));
  Input::BeginFrame();
  Input::FeedMouseButton(false, {16, 26});
  ExpectMouse(false, false, true);
  EXPECT_EQ(Input::mousePosition(), Vector3(16, 26, 0));
  Input::BeginFrame();
  ExpectMouse(false, false, false);
}

TEST_F(InputTest, PressAndReleaseInOneFrameBothShow) {
  Input::BeginFrame();
  Input::FeedMouseButton(true, {1, 1});
  Input::FeedMouseButton(false, {1, 1});
  // Both edges stay visible though the button is already up, so a click shorter than a frame is
  // not missed.
  ExpectMouse(true, false, true);
  Input::BeginFrame();
  ExpectMouse(false, false, false);
}

TEST_F(InputTest, RepeatedFeedsOfTheSameStateAreNotNewEdges) {
  Input::BeginFrame();
  Input::FeedMouseButton(true, {1, 1});
  Input::BeginFrame();
  Input::FeedMouseButton(true, {2, 2});  // a backend re-reporting the held button
  ExpectMouse(false, true, false);
  Input::FeedMouseButton(false, {2, 2});
  Input::BeginFrame();
  // The release edge belonged to the previous frame, and reporting the same state again must not
  // raise a second one.
  Input::FeedMouseButton(false, {2, 2});
  ExpectMouse(false, false, false);
  EXPECT_FALSE(Input::GetMouseButton(7));  // unknown buttons are never down
  // The last argument is the button index; feeding an unknown one leaves no trace.
  Input::FeedMouseButton(true, {0, 0}, 7);
  EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  // With simulation off, touches come only from FeedTouch.
  Input::SetSimulateTouchWithMouse(false);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedTouch(3, TouchPhase::Began, {100, 200});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  Input::FeedTouch(3, TouchPhase::Moved, {101, 200});  // still Began in its first frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // The move in the first frame changed the position to 101 but not the phase. With nothing new
  // fed, Began now becomes Stationary.
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(101, 200));
  Input::FeedTouch(3, TouchPhase::Moved, {110, 205});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the position at the end of the last frame: (110, 205) - (101, 200) = (9, 5).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(9, 5));

  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
  Input::FeedTouch(3, TouchPhase::Ended, {112, 205});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(112, 205));

  // An ended touch stays listed for the rest of its frame, so that readers can see the Ended
  // phase, and is dropped here.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesListInTheOrderTheyBegan) {
  Input::SetSimulateTouchWithMouse(false);
  Input::BeginFrame();
  Input::FeedTouch(7, TouchPhase::Began, {1, 1});
  Input::BeginFrame();
  Input::FeedTouch(2, TouchPhase::Began, {2, 2});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  // Second because it began later, although its id is lower.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  Input::FeedTouch(7, TouchPhase::Canceled, {1, 1});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 2 has moved from index 1 to 0. An index is good for one frame only; fingerId is what
  // follows a touch.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  Input::FeedTouch(9, TouchPhase::Moved, {5, 5});  // unknown finger: ignored
  Input::FeedTouch(2, TouchPhase::Began, {8, 8});  // already down: ignored
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(2, 2));
}

TEST_F(InputTest, ATouchEndingInItsFirstFrameEndsInTheNext) {
  Input::SetSimulateTouchWithMouse(false);
  Input::BeginFrame();
  Input::FeedTouch(1, TouchPhase::Began, {5, 5});
  // The end is held back for one frame, as showing it now would hide Began from readers. Its
  // position is kept and appears along with Ended.
  Input::FeedTouch(1, TouchPhase::Ended, {6, 5});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 5));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseDrivesASimulatedTouch) {
  Input::BeginFrame();
  Input::FeedMouseButton(true, {10, 10});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::BeginFrame();
  Input::FeedMouseMove({20, 10});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 10));
  Input::BeginFrame();
  Input::FeedMouseButton(false, {20, 10});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedMouseMove({30, 30});  // hovering makes no touch
  EXPECT_EQ(Input::touchCount(), 0);

  // A double click within one frame: the second press is not lost.
  Input::BeginFrame();
  // Press, release and press again spread over three frames as Began, Ended, Began, because the
  // first touch must end before the second can start.
  Input::FeedMouseButton(true, {1, 1});
  Input::FeedMouseButton(false, {1, 1});
  Input::FeedMouseButton(true, {1, 1});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

class ScriptedInputTest : public TestSupport::EngineTest {
 protected:
  ScriptedInputTest() {
    Input::Reset();
    Screen::Reset();
    // With an orthographic size of 10 the view is 20 units high, so this screen gives 2000 / 20 =
    // 100 pixels per world unit.
    Screen::SetSize(1000, 2000);
  }
  ~ScriptedInputTest() override {
    Input::Reset();
    Screen::Reset();
  }
  // One headless frame: the backend's input step, then the scene's.
  void Frame() {
    // Must come before the script: run afterwards, it would wipe the edges the script had just
    // fed.
    Input::BeginFrame();
    // The frame counter goes up inside Step, so the frame about to run is one ahead of it. Without
    // the 1, events would show a frame late.
    script.ApplyDue(Time::frameCount() + 1);
    scene.Step(1.0f / 60);
  }
  ScriptedInput script;
};

// Records what it sees of button 0 in each Update.
class PointerProbe : public Component {
 public:
  std::vector<std::string> seen;

 protected:
  // Words are joined without a space, so a fresh press reads "downheld" and a click within one
  // frame reads "downup". Coordinates are cut to whole numbers.
  void Update() override {
    std::string s = std::to_string(Time::frameCount()) + ":";
    if (Input::GetMouseButtonDown(0)) s += "down";
    if (Input::GetMouseButton(0)) s += "held";
    if (Input::GetMouseButtonUp(0)) s += "up";
    const Vector3 p = Input::mousePosition();
    seen.push_back(s + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
};

TEST_F(ScriptedInputTest, EventsShowInTheirFrame) {
  auto& probe = scene.CreateGameObject("Probe").AddComponent<PointerProbe>();
  // Presses in frame 2, passes the midpoint (200, 300) in frame 3, reaches the end in frame 4 and
  // releases in frame 5.
  script.Drag(2, {100, 100}, {300, 500}, 2);
  script.Add(6, PointerAction::Press, {5, 5});  // a click within one frame
  script.Add(6, PointerAction::Release, {5, 5});
  for (int i = 0; i < 7; ++i) Frame();
  const std::vector<std::string> expected = {
      "1:@0,0",        "2:downheld@100,100", "3:held@200,300", "4:held@300,500",
      "5:up@300,500",  "6:downup@5,5",       "7:@5,5",
  };
  EXPECT_EQ(probe.seen, expected);
  EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ScriptedInputTest, WorldPointsGoThroughTheMainCameraWhenApplied) {
  auto& camObj = scene.CreateGameObject("Camera");
  camObj.transform().SetPosition({0, 0, -10});
  auto& cam = camObj.AddComponent<Camera>();
  cam.orthographicSize = 10;  // view 10 x 20 world units on the 1000 x 2000 screen
  script.Add(1, PointerAction::Press, {1, 2}, PointSpace::World);
  camObj.transform().SetPosition({1, 0, -10});  // moved after scripting: honoured
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The camera is at x = 1 by now, so world x = 1 falls mid-screen at 500; its old place would
  // have given 600. World y = 2 lies 200 pixels above the centre, at 1200.
  EXPECT_NEAR(Input::mousePosition().x, 500, 1e-3f);
  EXPECT_NEAR(Input::mousePosition().y, 1200, 1e-3f);
}

TEST_F(ScriptedInputTest, WorldEventsWithoutACameraAreDroppedAndLateEventsStillApply) {
  script.Add(1, PointerAction::Press, {1, 2}, PointSpace::World);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // The event is used up even though there was no camera to convert its point; it does not wait
  // for one.
  EXPECT_EQ(script.pending(), 0u);
  script.Add(1, PointerAction::Press, {7, 8});  // frame 1 already passed
  // This is frame 2: an event is due at or after its frame, not only in it.
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(ScriptedInputTest, NextFrameEventsAndJsonScripts) {
  Frame();
  script.AddNextFrame(PointerAction::Press, {3, 4});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  const auto json = nlohmann::json::parse(R"({"events": [
      {"frame": 4, "action": "release", "x": 9, "y": 9},
      {"frame": 3, "action": "move", "x": 6, "y": 7, "space": "screen"},
      {"frame": 3, "action": "jump", "x": 1, "y": 1},
      {"frame": "3", "action": "move", "x": 1, "y": 1},
      {"frame": 3, "action": "move", "x": 1, "y": 1, "space": "galaxy"}]})");
  // Two of the five entries load. An unknown action, a frame given as text and an unknown space
  // are each skipped without spoiling the rest. The release is listed first but applied second,
  // since frames decide the order.
  EXPECT_EQ(script.LoadJson(json), 2);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector3(6, 7, 0));
  // Still held from the press in frame 2; a move does not let go.
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // A bare array has no events member, which counts as nothing to load and not as an error.
  EXPECT_EQ(script.LoadJson(nlohmann::json::array()), 0);
}
