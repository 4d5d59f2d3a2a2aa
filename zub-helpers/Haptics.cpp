/*
 * Routes each haptic type to the matching call of one shared vibration manager. PlayHaptic checks
 * the switch, makes the manager if there is none, and dispatches. All state is static, so a new
 * factory affects every later signal.
 */
#include "zub-helpers/Haptics.h"

#include <string>

#include "engine/platform/Log.h"

#include "zub-helpers/VibrationManagers.h"

void Haptics::SetManagerFactory(std::function<std::unique_ptr<IVibrationManager>()> factory) {
  _factory = std::move(factory);
  _vibrationManager.reset();
  _isInitialized = false;
}

void Haptics::CheckForInitialization() {
  if (_vibrationManager) return;
  _vibrationManager = _factory ? _factory() : std::make_unique<DefaultVibrationManager>();
  // A factory that returns null leaves the state uninitialized, and the next signal asks it again.
  _isInitialized = _vibrationManager != nullptr;
}

void Haptics::PlayHaptic(HapticType hapticType) {
  // Tested before the manager is made, so playing while haptics are off creates nothing.
  if (!_hapticsEnabled) return;
  CheckForInitialization();
  if (!_vibrationManager) return;
  // Each case returns, so only a value outside the enum reaches the error below.
  switch (hapticType) {
    case HapticType::Soft: _vibrationManager->PlaySoft(); return;
    case HapticType::Light: _vibrationManager->PlayLight(); return;
    case HapticType::Medium: _vibrationManager->PlayMedium(); return;
    case HapticType::Heavy: _vibrationManager->PlayHeavy(); return;
    case HapticType::Rigid: _vibrationManager->PlayRigid(); return;
    case HapticType::Double: _vibrationManager->PlayDouble(); return;
    case HapticType::Error: _vibrationManager->PlayError(); return;
  }
  // A bad value is a caller's fault, but it must not take the game down from inside a frame.
  Engine::Log::Error("Haptics: argument out of range: hapticType = " + std::to_string(static_cast<int>(hapticType)));
}
