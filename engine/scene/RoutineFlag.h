#pragma once
// Sets a flag for as long as a routine's frame lives: it clears however the routine ends,
// finished or stopped from outside at any suspension point, so a wait on the flag ends too.
namespace Engine {

class RoutineFlag {
 public:
  explicit RoutineFlag(bool& flag) : _flag(flag) { _flag = true; }
  ~RoutineFlag() { _flag = false; }
  RoutineFlag(const RoutineFlag&) = delete;
  RoutineFlag& operator=(const RoutineFlag&) = delete;

 private:
  bool& _flag;
};

}  // namespace Engine
