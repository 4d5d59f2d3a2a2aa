#pragma once
// The per-platform vibration managers.
#include <functional>
#include <string>

#include "zub-helpers/IVibrationManager.h"

// Desktops: no vibration.
class DefaultVibrationManager : public IVibrationManager {
 public:
  DefaultVibrationManager();
  void PlaySoft() override {}
  void PlayLight() override {}
  void PlayMedium() override {}
  void PlayHeavy() override {}
  void PlayRigid() override {}
  void PlayDouble() override {}
  void PlayError() override {}
};

// Android: each operation calls the argument-less method of the native haptics component
// ("playHapticSoft", ...). `callNative` invokes a method by name on that component, created
// by the platform bridge with its "ctx" field set to the current activity.
class AndroidVibrationManager : public IVibrationManager {
 public:
  explicit AndroidVibrationManager(std::function<void(const std::string& method)> callNative);
  void PlaySoft() override { _contextObject("playHapticSoft"); }
  void PlayLight() override { _contextObject("playHapticLight"); }
  void PlayMedium() override { _contextObject("playHapticMedium"); }
  void PlayHeavy() override { _contextObject("playHapticHeavy"); }
  void PlayRigid() override { _contextObject("playHapticRigid"); }
  void PlayDouble() override { _contextObject("playHapticDouble"); }
  void PlayError() override { _contextObject("playHapticError"); }

 private:
  const std::function<void(const std::string&)> _contextObject;
};

// iOS: the framework bridge is absent from this build, so every operation does nothing.
class IOSFrameworkBridge {
 public:
  static void PlayHaptic(int /*hapticKey*/) {}
};

class IOSVibrationManager : public IVibrationManager {
 public:
  void PlaySoft() override { IOSFrameworkBridge::PlayHaptic(0); }
  void PlayLight() override { IOSFrameworkBridge::PlayHaptic(1); }
  void PlayMedium() override { IOSFrameworkBridge::PlayHaptic(2); }
  void PlayHeavy() override { IOSFrameworkBridge::PlayHaptic(3); }
  void PlayRigid() override { IOSFrameworkBridge::PlayHaptic(4); }
  void PlayDouble() override { IOSFrameworkBridge::PlayHaptic(5); }
  void PlayError() override { IOSFrameworkBridge::PlayHaptic(6); }
};
