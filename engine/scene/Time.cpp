/*
 * Advances and resets the static frame clocks.
 */
#include "engine/scene/Time.h"

namespace Engine {

void Time::Advance(float realSeconds) {
  // A negative delta would run the clocks backwards.
  if (realSeconds < 0) realSeconds = 0;
  _unscaledDeltaTime = realSeconds;
  _deltaTime = realSeconds * _timeScale;
  _unscaledTime += realSeconds;
  _time += _deltaTime;
  ++_frameCount;
}

// Leaves the target frame rate as it was.
void Time::Reset() {
  _deltaTime = _unscaledDeltaTime = 0;
  _time = _unscaledTime = 0;
  _timeScale = 1;
  _frameCount = 0;
}

}  // namespace Engine
