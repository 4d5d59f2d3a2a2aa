#pragma once
// One operation per haptic type, for the buttons of a test screen.
#include "engine/scene/Component.h"

class VibrationDemo : public Engine::Component {
 public:
  void PlaySoft();
  void PlayLight();
  void PlayMedium();
  void PlayHeavy();
  void PlayRigid();
  void PlayDouble();
  void PlayError();
};
