#pragma once
// Every vibration of the app goes through here. The vibration manager is made on the first
// signal played while haptics are on, and kept for the rest of the process.
#include <functional>
#include <memory>

#include "zub-helpers/HapticType.h"
#include "zub-helpers/IVibrationManager.h"

class Haptics {
 public:
  // Plays one signal. A type outside Soft..Error plays nothing and logs an argument-out-of-range
  // error naming "hapticType" and the value (only while haptics are on).
  static void PlayHaptic(HapticType hapticType);
  static void SetEnabled(bool hapticsEnabled) { _hapticsEnabled = hapticsEnabled; }
  static void CheckForInitialization();

  static bool isInitialized() { return _isInitialized; }
  static IVibrationManager* vibrationManager() { return _vibrationManager.get(); }
  // The platform layer (and tests) choose which manager CheckForInitialization makes; by
  // default the desktop one. Setting a factory drops the current manager.
  static void SetManagerFactory(std::function<std::unique_ptr<IVibrationManager>()> factory);

  // Global switch; the settings menus set it directly.
  static inline bool _hapticsEnabled = true;

 private:
  static inline bool _isInitialized = false;
  static inline std::unique_ptr<IVibrationManager> _vibrationManager;
  static inline std::function<std::unique_ptr<IVibrationManager>()> _factory;
};
