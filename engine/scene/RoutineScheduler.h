#pragma once
// Runs the routines of one scene. See Routine.h for the semantics it implements.
#include <memory>
#include <vector>

#include "engine/scene/Routine.h"

namespace Engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();  // destroys every frame still suspended

  // Takes the routine's frame and runs it up to its first suspension.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAll(const Component* owner);
  // The Routines phase of a frame.
  void ResumeDue();
  size_t liveCount() const;

  // The scheduler of the scene being stepped (routines resolve nested starts through it).
  static RoutineScheduler* Current() { return _current; }
  static void SetCurrent(RoutineScheduler* s) { _current = s; }

 private:
  void RunOnce(const std::shared_ptr<RoutineState>& state);
  void Finish(const std::shared_ptr<RoutineState>& state);
  static bool IsDue(const Routine::Wait& wait);
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> _routines;
  unsigned long long _nextId = 1;
  int _iterating = 0;
  static inline RoutineScheduler* _current = nullptr;
};

}  // namespace Engine
