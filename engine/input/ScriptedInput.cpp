/*
 * Turns calls and JSON scripts into one frame-ordered queue and plays it into Input as mouse
 * events. Tap, Drag, AddNextFrame and LoadJson all end in Add(ScriptedPointerEvent), the one place
 * that inserts, so the order that ApplyDue and lastFrame rely on is kept there. ApplyDue takes the
 * due events off the front; if a frame is skipped, its events arrive together with those of the
 * next call.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"

namespace Engine {

void ScriptedInput::Add(ScriptedPointerEvent event) {
  // upper_bound finds the first event with a later frame, so a new event lands behind those of its
  // own frame. With frames 5, 7, 7, 9 queued, another 7 goes in just before the 9.
  auto at = std::upper_bound(_events.begin(), _events.end(), event.frame,
                             [](long long f, const ScriptedPointerEvent& e) { return f < e.frame; });
  _events.insert(at, event);
}

void ScriptedInput::Add(long long frame, PointerAction action, Vector2 point, PointSpace space) {
  Add(ScriptedPointerEvent{frame, action, point, space});
}

void ScriptedInput::AddNextFrame(PointerAction action, Vector2 point, PointSpace space) {
  Add(Time::frameCount() + 1, action, point, space);
}

void ScriptedInput::Tap(long long frame, Vector2 point, PointSpace space) {
  Add(frame, PointerAction::Press, point, space);
  Add(frame + 1, PointerAction::Release, point, space);
}

void ScriptedInput::Drag(long long frame, Vector2 from, Vector2 to, int moveFrames, PointSpace space) {
  // Keeps the division below away from zero. A drag with 0 move frames still gets one move,
  // straight to the end point.
  moveFrames = std::max(moveFrames, 1);
  Add(frame, PointerAction::Press, from, space);
  // Counting from 1 to moveFrames makes the last move land on `to`. For frame 10, x from 0 to 100
  // and 4 move frames: press at 10, moves at 11 to 14 with x 25, 50, 75 and 100, release at 15.
  for (int i = 1; i <= moveFrames; ++i)
    Add(frame + i, PointerAction::Move, Vector2::Lerp(from, to, float(i) / float(moveFrames)), space);
  Add(frame + moveFrames + 1, PointerAction::Release, to, space);
}

int ScriptedInput::ApplyDue(long long frame) {
  int applied = 0;
  // `end` walks over the due events at the front; the loop can stop at the first later frame
  // because the queue is sorted.
  auto end = _events.begin();
  for (; end != _events.end() && end->frame <= frame; ++end) {
    Vector2 screen = end->point;
    if (end->space == PointSpace::World) {
      const Camera* cam = Camera::main();
      if (!cam) {
        Log::Warning("ScriptedInput: no main camera for a world-space event at frame " +
                     std::to_string(end->frame) + "; dropped");
        // The loop still advances `end`, so the dropped event is erased with the others and not
        // retried, but it is not counted as applied.
        continue;
      }
      screen = cam->WorldToScreenPoint(Vector3(end->point));
    }
    switch (end->action) {
      case PointerAction::Press: Input::FeedMouseButton(true, screen); break;
      case PointerAction::Move: Input::FeedMouseMove(screen); break;
      case PointerAction::Release: Input::FeedMouseButton(false, screen); break;
    }
    ++applied;
  }
  _events.erase(_events.begin(), end);
  return applied;
}

long long ScriptedInput::lastFrame() const { return _events.empty() ? -1 : _events.back().frame; }

int ScriptedInput::LoadJson(const nlohmann::json& script) {
  // A script that is not an object takes the same error path as one without the key.
  auto list = script.is_object() ? script.find("events") : script.end();
  if (list == script.end() || !list->is_array()) {
    Log::Error("ScriptedInput: the script has no \"events\" array");
    return 0;
  }
  int queued = 0, index = -1;
  for (const auto& e : *list) {
    // Counted before any check, so the logged index is the entry's position in the array, bad
    // entries included.
    ++index;
    auto bad = [&](const std::string& why) {
      Log::Error("ScriptedInput: event " + std::to_string(index) + " skipped: " + why);
    };
    if (!e.is_object()) { bad("not an object"); continue; }
    // A frame written as 10.0 is a floating-point number in JSON and is refused here.
    if (!e.contains("frame") || !e["frame"].is_number_integer()) { bad("no integer \"frame\""); continue; }
    if (!e.contains("x") || !e["x"].is_number() || !e.contains("y") || !e["y"].is_number()) {
      bad("no numeric \"x\" and \"y\"");
      continue;
    }
    // A missing or non-text action becomes an empty string, which matches no action below and is
    // reported as unknown. A non-text space falls back to "screen" instead.
    const std::string action = e.contains("action") && e["action"].is_string() ? e["action"].get<std::string>() : "";
    const std::string space = e.contains("space") && e["space"].is_string() ? e["space"].get<std::string>() : "screen";
    ScriptedPointerEvent ev;
    ev.frame = e["frame"].get<long long>();
    ev.point = {e["x"].get<float>(), e["y"].get<float>()};
    if (action == "press") ev.action = PointerAction::Press;
    else if (action == "move") ev.action = PointerAction::Move;
    else if (action == "release") ev.action = PointerAction::Release;
    else { bad("unknown action \"" + action + "\""); continue; }
    if (space == "screen") ev.space = PointSpace::Screen;
    else if (space == "world") ev.space = PointSpace::World;
    else { bad("unknown space \"" + space + "\""); continue; }
    Add(ev);
    ++queued;
  }
  return queued;
}

}  // namespace Engine
