#include "game/ScoreCountUp.h"

#include <algorithm>
#include <cmath>

void ScoreCountUp::Begin(int displayed, int target) {
  _t = 0;
  _start = displayed;
  _target = target;
  _last = displayed;
  _running = true;
}

void ScoreCountUp::Jump(int value) {
  _t = 1;
  _start = _target = _last = value;
  _running = false;
}

ScoreCountUp::Step ScoreCountUp::Current() {
  Step step;
  if (_t < 1) {
    const double k = std::clamp(static_cast<double>(changeScoreCurve.Evaluate(_t)), 0.0, 1.0);
    // nearbyint under the default rounding mode goes half to even.
    step.shown = static_cast<int>(std::nearbyint(_start + (static_cast<double>(_target) - _start) * k));
  } else {
    step.shown = _target;
    step.finished = true;
    _running = false;
  }
  step.pulse = step.shown != _last;
  _last = step.shown;
  return step;
}

void ScoreCountUp::Advance(float deltaTime) {
  // A zero duration finishes on the next step instead of dividing by zero.
  _t = changeScoreDuration > 0 ? _t + deltaTime / changeScoreDuration : 1;
}

std::string ScoreCountUp::Text(int shown) {
  // Appends rather than "." + text: GCC 12 warns falsely about the insert at -O2.
  std::string text = ".";
  text += std::to_string(shown);
  text += '.';
  return text;
}
