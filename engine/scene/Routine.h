#pragma once
// Timed routines as C++20 coroutines, owned by a component.
//
//   Engine::Routine Blink(Engine::SpriteRenderer* r, float seconds) {   // parameters by value
//     while (true) { r->SetEnabled(!r->enabled()); co_await Engine::WaitForSeconds(seconds); }
//   }
//   RoutineHandle h = StartCoroutine(Blink(renderer, 0.5f));
//
// Semantics:
//  - StartCoroutine runs the routine at once up to its first suspension.
//  - Suspended routines resume in the Routines phase of a frame: after every Update and
//    before every LateUpdate, in the order they were started. A routine never resumes in the
//    frame that started it unless its wait is already satisfied at the await (see below).
//  - co_await NextFrame{}: resumes in the next frame's Routines phase.
//  - co_await WaitForSeconds(s): resumes in the first later frame whose scaled Time::time()
//    is at least the time of the await plus s. WaitForSecondsRealtime uses unscaled time.
//  - co_await WaitUntil(cond) / WaitWhile(cond): the condition is tested at the await (no
//    suspension when already satisfied), then once per Routines phase.
//  - co_await handle: waits until another routine has ended (finished or stopped); no
//    suspension when it already has. co_await SubRoutine(...) starts the sub-routine for the
//    same component and waits for it; stopping the outer routine stops the inner one too.
//  - Stopping (StopCoroutine, StopAllCoroutines, the component going dead) destroys the
//    coroutine frame at its suspension point, so locals are destroyed normally. A routine may
//    stop itself or any other; a routine stopped while it is executing is destroyed as soon as
//    it next suspends and never resumes again.
//  - An exception escaping a routine is logged and ends that routine only.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class Component;
class RoutineScheduler;

struct NextFrame {};
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};

// Shared bookkeeping of one started routine; outlives the coroutine frame.
struct RoutineState {
  unsigned long long id = 0;
  Component* owner = nullptr;
  std::coroutine_handle<> frame;
  bool done = false;        // finished, stopped or failed
  bool executing = false;   // its frame is on the call stack right now
  bool stopRequested = false;
  long long startFrame = 0;
  std::shared_ptr<RoutineState> child;  // nested routine awaited directly
};

// A weak reference to a started routine. Empty when StartCoroutine could not start it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : _state(std::move(s)) {}
  bool IsRunning() const { return _state && !_state->done; }
  explicit operator bool() const { return static_cast<bool>(_state); }
  const std::shared_ptr<RoutineState>& state() const { return _state; }
  bool operator==(const RoutineHandle& o) const { return _state == o._state; }

 private:
  std::shared_ptr<RoutineState> _state;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the routine waits for while suspended.
  struct Wait {
    enum class Kind { None, Frame, Scaled, Real, Until, While, Routine } kind = Kind::None;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> routine;
  };

  template <typename W>
  struct Awaiter {
    promise_type* promise;
    W wait;
    bool await_ready();
    bool await_suspend(Handle h);
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait wait;
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    template <typename W>
    Awaiter<W> await_transform(W w) { return Awaiter<W>{this, std::move(w)}; }
  };

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();  // destroys a frame that was never started

  // Hands the frame to a scheduler (which then owns it).
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

// Each wait kind: ready-at-await test and how it is recorded.
template <> bool Routine::Awaiter<NextFrame>::await_ready();
template <> bool Routine::Awaiter<WaitForSeconds>::await_ready();
template <> bool Routine::Awaiter<WaitForSecondsRealtime>::await_ready();
template <> bool Routine::Awaiter<WaitUntil>::await_ready();
template <> bool Routine::Awaiter<WaitWhile>::await_ready();
template <> bool Routine::Awaiter<RoutineHandle>::await_ready();
template <> bool Routine::Awaiter<Routine>::await_ready();
template <> bool Routine::Awaiter<NextFrame>::await_suspend(Handle h);
template <> bool Routine::Awaiter<WaitForSeconds>::await_suspend(Handle h);
template <> bool Routine::Awaiter<WaitForSecondsRealtime>::await_suspend(Handle h);
template <> bool Routine::Awaiter<WaitUntil>::await_suspend(Handle h);
template <> bool Routine::Awaiter<WaitWhile>::await_suspend(Handle h);
template <> bool Routine::Awaiter<RoutineHandle>::await_suspend(Handle h);
template <> bool Routine::Awaiter<Routine>::await_suspend(Handle h);

}  // namespace Engine
