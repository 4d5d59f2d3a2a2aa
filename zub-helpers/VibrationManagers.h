#pragma once
// The per-platform vibration managers.
#include <array>
#include <deque>
#include <functional>
#include <string>

#include "zub-helpers/HapticType.h"
#include "zub-helpers/IVibrationManager.h"

// Desktops have no vibrator: the manager records what it would play instead, for QA tools and
// tests (counts by type for the process, and the latest signals with the frame they came in).
class DefaultVibrationManager : public IVibrationManager {
 public:
  static constexpr size_t kRecentCount = 32;
  struct Signal {
    HapticType type;
    long long frame;  // Engine::Time::frameCount() when it was played
  };

  DefaultVibrationManager();
  void PlaySoft() override { Record(HapticType::Soft); }
  void PlayLight() override { Record(HapticType::Light); }
  void PlayMedium() override { Record(HapticType::Medium); }
  void PlayHeavy() override { Record(HapticType::Heavy); }
  void PlayRigid() override { Record(HapticType::Rigid); }
  void PlayDouble() override { Record(HapticType::Double); }
  void PlayError() override { Record(HapticType::Error); }

  int Count(HapticType type) const { return _counts[static_cast<size_t>(type)]; }
  int Total() const;
  // Oldest first, at most kRecentCount.
  const std::deque<Signal>& Recent() const { return _recent; }

 private:
  void Record(HapticType type);
  std::array<int, kHapticTypeCount> _counts{};
  std::deque<Signal> _recent;
};

// "Soft" ... "Error"; "?" for a value outside the type.
const char* HapticTypeName(HapticType type);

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
