/*
 * Implements a default manager that counts haptics by type and keeps a bounded recent list, and
 * the constructor of an Android one that stores a callback.
 */
#include "zub-helpers/VibrationManagers.h"

#include <numeric>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

DefaultVibrationManager::DefaultVibrationManager() {
  Engine::Log::Info("Creating Default [PC/Mac] Vibration Manager");
}

int DefaultVibrationManager::Total() const { return std::accumulate(_counts.begin(), _counts.end(), 0); }

void DefaultVibrationManager::Record(HapticType type) {
  // The type is used as an index without a check, so it must be a declared enumerator.
  ++_counts[static_cast<size_t>(type)];
  _recent.push_back({type, Engine::Time::frameCount()});
  if (_recent.size() > kRecentCount) _recent.pop_front();
}

const char* HapticTypeName(HapticType type) {
  // The order must match the enum's values, since the value is the index.
  static const char* const names[kHapticTypeCount] = {"Soft", "Light", "Medium", "Heavy", "Rigid", "Double", "Error"};
  const auto i = static_cast<int>(type);
  return i >= 0 && i < kHapticTypeCount ? names[i] : "?";
}

// An empty std::function would throw when called, so a function that does nothing replaces it.
AndroidVibrationManager::AndroidVibrationManager(std::function<void(const std::string& method)> callNative)
    : _contextObject(callNative ? std::move(callNative) : [](const std::string&) {}) {
  Engine::Log::Info("Creating Android Vibration Manager");
}
