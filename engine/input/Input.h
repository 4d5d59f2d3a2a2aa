#pragma once
// The pointer input model: mouse buttons, mouse position and touches, as of the current frame.
// Positions are screen pixels with (0, 0) at the bottom-left (backends flip window
// coordinates before feeding them).
//
// Frame semantics. The backend calls BeginFrame() once before feeding a frame's events, then
// feeds them, then the scene steps:
//  - GetMouseButtonDown(b) is true in the frame in which the button went down, GetMouseButtonUp(b)
//    in the frame in which it went up; GetMouseButton(b) while it is down. A press and a release
//    fed in the same frame both show: Down and Up are true in that frame, GetMouseButton false.
//  - A touch is listed from the frame it began (phase Began) until the frame it ended (Ended
//    or Canceled, shown for that one frame). In the frames between it is Moved when a move was
//    fed, else Stationary. A touch that begins and ends within one frame shows Began in that
//    frame and Ended in the next, so the press is never lost. Touches are listed in the order
//    they began.
//  - While simulateTouchWithMouse() (the default), mouse button 0 also drives a touch with
//    fingerId kMouseFingerId, so touch-reading code works with a mouse. A backend that feeds
//    real touches should switch it off.
// Depends on: Math.
#include <vector>

#include "engine/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the previous frame
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;
  static constexpr int kMouseFingerId = -1;

  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  // index in [0, touchCount()); asserts otherwise.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Feeding API, for backends and scripted input.
  static void BeginFrame();
  static void FeedMouseButton(bool down, Vector2 screen, int button = 0);
  static void FeedMouseMove(Vector2 screen);
  // Began starts a touch (ignored when that finger is already down); Moved and Stationary
  // update it; Ended and Canceled finish it. Events for unknown fingers are ignored.
  static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  static bool simulateTouchWithMouse() { return _simulateTouch; }
  static void SetSimulateTouchWithMouse(bool on) { _simulateTouch = on; }
  // Nothing held, no touches, mouse at (0, 0), simulation on (tests, a scene started anew).
  static void Reset();

 private:
  static inline bool _simulateTouch = true;
};

}  // namespace Engine
