#include "zub-helpers/VibrationManagers.h"

#include "engine/platform/Log.h"

DefaultVibrationManager::DefaultVibrationManager() {
  Engine::Log::Info("Creating Default [PC/Mac] Vibration Manager");
}

AndroidVibrationManager::AndroidVibrationManager(std::function<void(const std::string& method)> callNative)
    : _contextObject(callNative ? std::move(callNative) : [](const std::string&) {}) {
  Engine::Log::Info("Creating Android Vibration Manager");
}
