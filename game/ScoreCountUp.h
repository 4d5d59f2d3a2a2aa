#pragma once
// The on-screen score's count-up: from the value shown to the score, eased by a designer
// curve over a designer duration, one step per frame. Pure state, so the scene's routine and
// tests drive it alike.
//
// Each frame while t < 1 the shown value is start + (target - start) * clamp(curve(t), 0, 1),
// rounded half to even; once t reaches 1 it is the target. A step whose value differs from
// the previous step's asks for a pulse of the score.
// Depends on: AnimationCurve.
#include <string>

#include "engine/AnimationCurve.h"

class ScoreCountUp {
 public:
  struct Step {
    int shown = 0;
    bool pulse = false;     // the value changed since the previous step
    bool finished = false;  // this was the last step; the target is shown
  };

  float changeScoreDuration = 0.5f;
  Engine::AnimationCurve changeScoreCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);

  // Starts counting from `displayed` to `target`.
  void Begin(int displayed, int target);
  // Stops counting: `value` is shown from the next step on, with no pulse.
  void Jump(int value);
  // The value of this frame. After a finished step it keeps returning the target.
  Step Current();
  // Moves the clock on by one frame's time.
  void Advance(float deltaTime);
  bool Running() const { return _running; }

  // "." + value + "." (the dots are glyphs of the score font).
  static std::string Text(int shown);

 private:
  float _t = 1;
  int _start = 0;
  int _target = 0;
  int _last = 0;
  bool _running = false;
};
