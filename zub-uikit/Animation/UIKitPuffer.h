#pragma once
// Scales its own object up to puffScale and back to defaultScale (uniformly on all axes),
// by designer curves: in over puffInDuration (scaled time), a pause of midDelay in real
// time, out over puffOutDuration. Each part starts from the scale the object has then, so a
// puff interrupted half-way carries on smoothly from where it was.
// One routine at a time: starting one stops the running one and the routines of every
// puffer in stopPuffers. InPuffing is true exactly while a routine runs; stopping one in any
// way (StopPuffing, a new puff, the component disabled) clears it, so a wait on it ends.
// Depends on: Component, Routine, AnimationCurve, MotionClock.
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace QV::UIKit {

class UIKitPuffer : public Engine::Component {
 public:
  // Designer-set.
  float defaultScale = 1.0f;
  float puffScale = 1.1f;
  Engine::AnimationCurve puffInCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float puffInDuration = 0.1f;
  float midDelay = 0.0f;  // real time
  Engine::AnimationCurve puffOutCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float puffOutDuration = 0.1f;
  std::vector<UIKitPuffer*> stopPuffers;
  bool overridePrevious = false;

  // Callers may set these and call PlayPuffRoutine themselves.
  bool _executePuffIn = false;
  bool _executePuffOut = false;

  void PuffIn(float delay = 0);
  // Ignored while a full puff runs, unless overridePrevious.
  void PuffOut(float delay = 0);
  // In and out; `loop` counts extra repetitions (PuffFull(0, 2) puffs three times).
  void PuffFull(float delay = 0, int loop = 0);
  // Stops the running puff where it is.
  void StopPuffing();
  // Delays above 0.01 s are waited (scaled time) before the first repetition only.
  void PlayPuffRoutine(float d = 0, int loop = 0);

  bool InPuffing() const { return _puffRoutine.IsRunning(); }
  float ActiveScale() const { return puffScale; }

 private:

  Engine::RoutineHandle _puffRoutine;
};

}  // namespace QV::UIKit
