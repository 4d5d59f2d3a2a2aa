#include "zub-helpers/Saving/ZUBTimer.h"

#include "engine/Time.h"

namespace ZUB::Saving {

void ZUBTimer::Tick() { Tick(Engine::Time::deltaTime()); }

void ZUBTimer::Tick(float deltaSeconds) {
  _floatTime += deltaSeconds;
  if (_floatTime >= 1.0f) {
    _floatTime -= 1.0f;
    _intTime.SetValue(_intTime.Value() + 1);
  }
}

void ZUBTimer::ResetTimer() {
  _intTime.SetValue(0);
  _floatTime = 0;
}

}  // namespace ZUB::Saving
