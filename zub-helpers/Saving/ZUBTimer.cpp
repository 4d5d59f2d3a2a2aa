#include "zub-helpers/Saving/ZUBTimer.h"

#include <cstdint>
#include <limits>

#include "engine/scene/Time.h"

namespace ZUB::Saving {

void ZUBTimer::Tick() { Tick(Engine::Time::deltaTime()); }

void ZUBTimer::Tick(float deltaSeconds) {
  _floatTime += deltaSeconds;
  if (_floatTime >= 1.0f) {
    _floatTime -= 1.0f;
    // A stored count at the top of the range (damaged or edited data) stays there.
    if (_intTime.Value() < std::numeric_limits<int32_t>::max()) _intTime.SetValue(_intTime.Value() + 1);
  }
}

void ZUBTimer::ResetTimer() {
  _intTime.SetValue(0);
  _floatTime = 0;
}

}  // namespace ZUB::Saving
