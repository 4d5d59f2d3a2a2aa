#pragma once
// Pops its own object's scale up to puffScale and back to defaultScale, by designer curves.
// One puff at a time: starting one stops the running one, and sends the puffers of
// stopPuffers out (out only, no delay; never further down their own lists).
//
// Designer values: a JSON object with the fields below ("puffInCurve" in the curve form of
// AnimationCurve.h); absent members keep their defaults.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace QV::UIKit {
class UIKitPuffer;
}

class Puffer : public Engine::Component {
 public:
  float defaultScale = 1.0f;
  float puffScale = 1.15f;
  Engine::AnimationCurve puffInCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float puffInDuration = 0.08f;
  float midDelay = 0.0f;  // real time
  Engine::AnimationCurve puffOutCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float puffOutDuration = 0.12f;
  std::vector<Puffer*> stopPuffers;
  bool overridePrevious = false;

  void ApplyDesignerValues(const nlohmann::json& j);

  // In and out; `loop` counts extra repetitions (PuffFull(0, 3) pops four times).
  void PuffFull(float delay = 0, int loop = 0);
  void PuffIn(float delay = 0);
  // Ignored while a full puff is set up, unless overridePrevious.
  void PuffOut(float delay = 0);
  // Out only, at once.
  void StopPuffing();
  void PlayPuffRoutine(float d = 0, int loop = 0);

  bool IsPuffing() const { return _puffRoutine.IsRunning(); }

 private:
  // Out only, at once, without touching this puffer's own stop list.
  void SendOut();
  // The one start of a puff (the current in/out flags); SendOut leaves the stop list alone.
  void StartPuff(float d, int loop, bool sendStopList);
  bool FullPuffRunning() const;

  bool _executePuffIn = false;
  bool _executePuffOut = false;
  Engine::RoutineHandle _puffRoutine;
};

// The eight designer values above, read into a puffer of either kind (this one or the UI kit's,
// which share the fields); absent members keep theirs, unusable ones are logged under `what`.
// Defined for Puffer and QV::UIKit::UIKitPuffer.
template <class AnyPuffer>
void ReadPufferValues(const nlohmann::json& j, AnyPuffer& puffer, const std::string& what);
