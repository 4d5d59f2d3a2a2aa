#pragma once
// A platform's vibration patterns, one operation per haptic type.

class IVibrationManager {
 public:
  virtual ~IVibrationManager() = default;
  virtual void PlaySoft() = 0;
  virtual void PlayLight() = 0;
  virtual void PlayMedium() = 0;
  virtual void PlayHeavy() = 0;
  virtual void PlayRigid() = 0;
  virtual void PlayDouble() = 0;
  virtual void PlayError() = 0;
};
