/*
 * Drives routines from their first run to the destruction of their frames. Start takes over a
 * frame, lists its state and resumes it once; ResumeDue later resumes those whose wait is over.
 * Both go through RunOnce, which passes ended or stopped routines to Finish. Finish marks the
 * shared state done, which is how handles and waiting parents learn of the end.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/scene/Time.h"

namespace Engine {
namespace {
Routine::Handle Typed(const std::shared_ptr<RoutineState>& s) { return Routine::Handle::from_address(s->frame.address()); }
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  auto routines = _routines;
  for (auto& s : routines) Finish(s);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::shared_ptr<RoutineState> state = h.promise().state;
  state->id = _nextId++;
  state->owner = owner;
  state->frame = h;
  state->startFrame = Time::frameCount();
  // Listed before it runs, so a StopAll from within its first run finds it.
  _routines.push_back(state);
  RunOnce(state);
  return RoutineHandle(state);
}

void RoutineScheduler::RunOnce(const std::shared_ptr<RoutineState>& state) {
  if (state->done) return;
  std::shared_ptr<RoutineState> keep = state;
  // Starts nest when a routine awaits another, so the outer scheduler is put back after the
  // resume.
  RoutineScheduler* previous = _current;
  _current = this;
  keep->executing = true;
  Typed(keep).resume();
  keep->executing = false;
  _current = previous;
  if (Typed(keep).done() || keep->stopRequested) Finish(keep);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
  std::shared_ptr<RoutineState> keep = state;  // the frame's promise holds one reference
  if (keep->done) return;
  // Set before the frame goes: if destroying its locals stops this routine again, that call
  // returns early.
  keep->done = true;
  if (keep->child) Stop(keep->child);
  std::coroutine_handle<> frame = std::exchange(keep->frame, {});
  if (frame) frame.destroy();
  keep->child.reset();
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->done) return;
  if (state->executing) {
    // Its frame is on the stack: end it when it next suspends.
    state->stopRequested = true;
    // A suspended child ends right here; one that is executing is only marked, like its parent.
    if (state->child) Stop(state->child);
    return;
  }
  Finish(state);
}

void RoutineScheduler::StopAll(const Component* owner) {
  auto routines = _routines;
  for (auto& s : routines)
    if (s->owner == owner) Stop(s);
}

bool RoutineScheduler::IsDue(const Routine::Wait& wait) {
  switch (wait.kind) {
    case Routine::Wait::Kind::None:
    case Routine::Wait::Kind::Frame: return true;
    case Routine::Wait::Kind::Scaled: return Time::time() >= wait.until;
    case Routine::Wait::Kind::Real: return Time::unscaledTime() >= wait.until;
    case Routine::Wait::Kind::Until: return wait.condition && wait.condition();
    case Routine::Wait::Kind::While: return !wait.condition || !wait.condition();
    case Routine::Wait::Kind::Routine: return !wait.routine || wait.routine->done;
  }
  return true;
}

void RoutineScheduler::ResumeDue() {
  ++_iterating;
  size_t count = _routines.size();  // routines started during this pass wait for the next frame
  long long frame = Time::frameCount();
  for (size_t i = 0; i < count; ++i) {
    // Held by its own pointer, as a resumed routine may start others and make the vector
    // reallocate.
    std::shared_ptr<RoutineState> s = _routines[i];
    // A routine started during Update of frame 7 is passed over in frame 7 and first considered in
    // frame 8.
    if (s->done || s->stopRequested || s->startFrame == frame) continue;
    if (IsDue(Typed(s).promise().wait)) RunOnce(s);
  }
  --_iterating;
  if (_iterating == 0) Compact();
}

void RoutineScheduler::Compact() {
  _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](auto& s) { return s->done; }),
                  _routines.end());
}

size_t RoutineScheduler::liveCount() const {
  return std::count_if(_routines.begin(), _routines.end(), [](auto& s) { return !s->done; });
}

}  // namespace Engine
