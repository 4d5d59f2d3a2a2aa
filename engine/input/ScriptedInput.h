#pragma once
// A queue of scripted pointer events (press, move, release) for headless runs, tests and
// tools. Each event is due at a frame number (the value of Time::frameCount() during the
// frame that should see it); the headless backend calls ApplyDue(Time::frameCount() + 1) in
// PollEvents, after Input::BeginFrame(), so the events show in that frame's Update.
// Events are fed as mouse button 0 (which, with touch simulation on, also drives a touch).
// A point is in screen pixels (bottom-left origin) or in world units; world points are
// converted through Camera::main() when the event is applied, so a camera that moves between
// scripting and playing is honoured.
// Depends on: Input, Camera, Time, Log.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace Engine {

enum class PointerAction { Press, Move, Release };
enum class PointSpace { Screen, World };

struct ScriptedPointerEvent {
  long long frame = 0;
  PointerAction action = PointerAction::Press;
  Vector2 point;
  PointSpace space = PointSpace::Screen;
};

class ScriptedInput {
 public:
  // Queues an event; events due in the same frame apply in the order they were added.
  void Add(ScriptedPointerEvent event);
  void Add(long long frame, PointerAction action, Vector2 point, PointSpace space = PointSpace::Screen);
  // Queues an event for the frame after the current one (Time::frameCount() + 1).
  void AddNextFrame(PointerAction action, Vector2 point, PointSpace space = PointSpace::Screen);
  // Press at `frame`, release at the same point one frame later.
  void Tap(long long frame, Vector2 point, PointSpace space = PointSpace::Screen);
  // Press at `from` in `frame`, move in a straight line over `moveFrames` frames (at least 1),
  // release at `to` in the frame after the last move.
  void Drag(long long frame, Vector2 from, Vector2 to, int moveFrames, PointSpace space = PointSpace::Screen);

  // Feeds Input every queued event due at or before `frame` (late ones are applied rather
  // than lost) and removes them. Returns how many were applied; a world event without a main
  // camera is logged and dropped.
  int ApplyDue(long long frame);

  std::size_t pending() const { return _events.size(); }
  // Frame of the last queued event; -1 when empty.
  long long lastFrame() const;
  void Clear() { _events.clear(); }

  // {"events": [{"frame": 10, "action": "press"|"move"|"release", "x": 1.5, "y": -2,
  //              "space": "screen"|"world"}, ...]}; "space" defaults to "screen". Bad entries
  // are logged and skipped; returns how many were queued.
  int LoadJson(const nlohmann::json& script);

 private:
  std::vector<ScriptedPointerEvent> _events;  // sorted by frame, stable
};

}  // namespace Engine
