/*
 * Turns co_await into a Wait record on the routine's promise. await_ready avoids the suspension
 * when the wait is already over; otherwise await_suspend stores the kind with its deadline,
 * condition or awaited state, which RoutineScheduler::IsDue tests in later frames. Awaiting a
 * Routine also starts it, through the current scheduler, and suspends the parent only if the child
 * is still running.
 */
#include "engine/scene/Routine.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Time.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // A handle still held here was never released to a scheduler, so this object must destroy its
    // frame.
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Rethrown to reach the message. Afterwards the coroutine goes to its final suspension, so
  // RunOnce sees it as done and finishes it like a normal end.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

namespace {
using Kind = Routine::Wait::Kind;

bool Record(Routine::promise_type* p, Kind kind, double until = 0) {
  p->wait = Routine::Wait{};
  p->wait.kind = kind;
  p->wait.until = until;
  return true;
}
}  // namespace

template <> bool Routine::Awaiter<NextFrame>::await_ready() { return false; }
template <> bool Routine::Awaiter<WaitForSeconds>::await_ready() { return false; }
template <> bool Routine::Awaiter<WaitForSecondsRealtime>::await_ready() { return false; }
template <> bool Routine::Awaiter<WaitUntil>::await_ready() { return wait.condition(); }
template <> bool Routine::Awaiter<WaitWhile>::await_ready() { return !wait.condition(); }
template <> bool Routine::Awaiter<RoutineHandle>::await_ready() { return !wait.IsRunning(); }
template <> bool Routine::Awaiter<Routine>::await_ready() { return false; }

template <> bool Routine::Awaiter<NextFrame>::await_suspend(Handle) { return Record(promise, Kind::Frame); }
template <> bool Routine::Awaiter<WaitForSeconds>::await_suspend(Handle) {
  // Awaited at time 10 with 0.5 seconds, the deadline is 10.5: a frame at 10.4 leaves it
  // suspended, one at 10.6 resumes it.
  return Record(promise, Kind::Scaled, Time::time() + wait.seconds);
}
template <> bool Routine::Awaiter<WaitForSecondsRealtime>::await_suspend(Handle) {
  return Record(promise, Kind::Real, Time::unscaledTime() + wait.seconds);
}
template <> bool Routine::Awaiter<WaitUntil>::await_suspend(Handle) {
  Record(promise, Kind::Until);
  // Moved in after Record, which resets the whole wait.
  promise->wait.condition = std::move(wait.condition);
  return true;
}
template <> bool Routine::Awaiter<WaitWhile>::await_suspend(Handle) {
  Record(promise, Kind::While);
  promise->wait.condition = std::move(wait.condition);
  return true;
}
template <> bool Routine::Awaiter<RoutineHandle>::await_suspend(Handle) {
  Record(promise, Kind::Routine);
  promise->wait.routine = wait.state();
  return true;
}
template <> bool Routine::Awaiter<Routine>::await_suspend(Handle) {
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  if (!scheduler) {
    Log::Error("nested routine awaited outside a running scene: skipped");
    return false;
  }
  std::shared_ptr<RoutineState> self = promise->state;
  RoutineHandle child = scheduler->Start(self->owner, std::move(wait));
  self->child = child.state();  // before the check below: ending us must end the child too
  if (self->stopRequested) return true;  // the child stopped us; the scheduler ends us now
  // The child ended within its first run: false lets the parent carry on at once, without losing a
  // frame.
  if (!child.IsRunning()) {
    self->child.reset();
    return false;
  }
  Record(promise, Kind::Routine);
  promise->wait.routine = child.state();
  return true;
}

}  // namespace Engine
