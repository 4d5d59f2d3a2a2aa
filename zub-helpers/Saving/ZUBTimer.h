#pragma once
// A whole-second counter that survives restarts: the seconds are a PersistentInt under the
// given key, the fraction of the current second lives in memory only (0 on every launch).
#include <string>

#include "zub-helpers/Saving/PersistentInt.h"

namespace ZUB::Saving {

class ZUBTimer {
 public:
  explicit ZUBTimer(std::string saveKey) : _intTime(std::move(saveKey), 0) {}

  // Whole seconds (the cached persisted value).
  int Time() const { return _intTime.Value(); }
  float PreciseTime() const { return static_cast<float>(Time()) + _floatTime; }

  // Once per frame: adds the frame's scaled time; gains at most one second per call, even
  // after a long frame (the rest carries over to the next calls).
  void Tick();
  // The same with an explicit frame time in seconds.
  void Tick(float deltaSeconds);
  void ResetTimer();

 private:
  PersistentInt _intTime;
  float _floatTime = 0;
};

}  // namespace ZUB::Saving
