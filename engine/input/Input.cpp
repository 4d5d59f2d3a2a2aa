/*
 * Turns fed pointer events into the state that game code reads during one frame. Feeding updates
 * button flags and a working list of touches, which is then copied to the list that readers see.
 * An event that would hide a touch's press or release within the same frame waits in a queue, and
 * BeginFrame feeds it again. All state is shared and static, with no locking, so feeding and
 * reading belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

namespace Engine {

namespace {
struct Deferred {
  int fingerId;
  TouchPhase phase;
  Vector2 position;
};
// Touch events that would give one touch two edge phases in one frame; fed again next frame.
std::vector<Deferred>& DeferredTouches() {
  static std::vector<Deferred> deferred;
  return deferred;
}
struct Button {
  bool held = false, down = false, up = false;
};
struct TouchState {
  Touch touch;
  Vector2 frameStart;  // position at the start of the frame, for deltaPosition
};
Button buttons[Input::kMouseButtons];
Vector2 mouse;
std::vector<TouchState> states;   // in the order the touches began
std::vector<Touch> published;     // what GetTouch reads

// The pointer goes stale once states grows or is erased from.
TouchState* FindTouch(int fingerId) {
  for (auto& s : states)
    if (s.touch.fingerId == fingerId) return &s;
  return nullptr;
}
void Publish() {
  published.clear();
  for (const auto& s : states) published.push_back(s.touch);
}
bool IsEnd(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
bool InRange(int button) { return button >= 0 && button < Input::kMouseButtons; }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return InRange(button) && buttons[button].down; }
bool Input::GetMouseButton(int button) { return InRange(button) && buttons[button].held; }
bool Input::GetMouseButtonUp(int button) { return InRange(button) && buttons[button].up; }

Touch Input::GetTouch(int index) {
  // With asserts compiled out, a bad index yields a default Touch, which has finger 0 and phase
  // Began.
  assert(index >= 0 && index < touchCount() && "Input::GetTouch: index outside [0, touchCount())");
  if (index < 0 || index >= touchCount()) return {};
  return published[index];
}

Vector3 Input::mousePosition() { return Vector3(mouse); }
int Input::touchCount() { return static_cast<int>(published.size()); }
const std::vector<Touch>& Input::touches() { return published; }

void Input::BeginFrame() {
  for (auto& b : buttons) b.down = b.up = false;
  // Has to run before the loop below, which would turn ended touches into Stationary ones.
  std::erase_if(states, [](const TouchState& s) { return IsEnd(s.touch.phase); });
  for (auto& s : states) {
    s.touch.phase = TouchPhase::Stationary;
    s.touch.deltaPosition = Vector2::Zero();
    s.frameStart = s.touch.position;
  }
  // Re-feed last frame's deferred events in their order; some may defer again.
  std::vector<Deferred> pending;
  // Emptying the queue first matters: FeedTouch queues any event whose finger is still in it, so
  // nothing would ever be applied.
  pending.swap(DeferredTouches());
  for (const auto& d : pending) FeedTouch(d.fingerId, d.phase, d.position);
  Publish();
}

void Input::FeedMouseButton(bool down, Vector2 screen, int button) {
  if (!InRange(button)) return;
  mouse = screen;
  auto& b = buttons[button];
  // No change of state means no new edge; a repeated press only moves the simulated touch.
  if (down == b.held) {
    if (button == 0 && _simulateTouch && down) FeedTouch(kMouseFingerId, TouchPhase::Moved, screen);
    return;
  }
  b.held = down;
  (down ? b.down : b.up) = true;
  if (button == 0 && _simulateTouch)
    FeedTouch(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended, screen);
}

void Input::FeedMouseMove(Vector2 screen) {
  mouse = screen;
  if (_simulateTouch && buttons[0].held) FeedTouch(kMouseFingerId, TouchPhase::Moved, screen);
}

// A tap, release and second press in one frame spread over three: Began now, Ended next frame,
// Began again in the one after. The queue keeps them in that order.
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
  auto& deferred = DeferredTouches();
  const bool fingerDeferred = std::any_of(deferred.begin(), deferred.end(),
                                          [&](const Deferred& d) { return d.fingerId == fingerId; });
  if (fingerDeferred) {  // keep this finger's events in order
    deferred.push_back({fingerId, phase, position});
    return;
  }
  TouchState* s = FindTouch(fingerId);
  if (phase == TouchPhase::Began) {
    if (!s) {
      TouchState fresh;
      fresh.touch = {fingerId, TouchPhase::Began, position, Vector2::Zero()};
      fresh.frameStart = position;
      states.push_back(fresh);
    } else if (IsEnd(s->touch.phase)) {
      deferred.push_back({fingerId, phase, position});  // re-pressed after ending this frame
    }
    Publish();
    return;
  }
  if (!s || IsEnd(s->touch.phase)) return;  // unknown or finished finger
  // Ending now would overwrite Began before a reader saw it.
  if (IsEnd(phase) && s->touch.phase == TouchPhase::Began) {
    deferred.push_back({fingerId, phase, position});
    return;
  }
  s->touch.position = position;
  // Measured from the frame's start, so moves add up: from x 10 to 14 to 20 gives 10, not 6.
  s->touch.deltaPosition = position - s->frameStart;
  if (IsEnd(phase))
    s->touch.phase = phase;
  else if (phase == TouchPhase::Moved && s->touch.phase != TouchPhase::Began)
    s->touch.phase = TouchPhase::Moved;
  Publish();
}

void Input::Reset() {
  for (auto& b : buttons) b = Button{};
  mouse = Vector2::Zero();
  states.clear();
  published.clear();
  // Otherwise leftover events would reappear at the next BeginFrame.
  DeferredTouches().clear();
  _simulateTouch = true;
}

}  // namespace Engine
