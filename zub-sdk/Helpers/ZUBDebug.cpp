#include "zub-sdk/Helpers/ZUBDebug.h"

#include "engine/platform/AndroidClass.h"
#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace ZUB::Helpers {

using ZUB::Saving::ZUBSave;

namespace {

// Lines logged before the save store has a bridge (the very first start-up steps) read the
// switches as off instead of tripping the store's assertion.
bool StoreReady() { return ZUBSave::Bridge != nullptr; }

std::string LastPathComponent(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ZUBDebug::SHOW_DEBUG_LOGS() { return StoreReady() && ZUBSave::LoadBool("isDevModeEnabled", false); }

ZUBDebug::AdsMode ZUBDebug::ADS_MODE() {
  if (!StoreReady()) return AdsMode::AppDefault;
  const int32_t mode = ZUBSave::LoadInt("zubAdsMode", 0);
  if (mode < 0 || mode > static_cast<int32_t>(AdsMode::ForceOn)) return AdsMode::AppDefault;
  return static_cast<AdsMode>(mode);
}

// Without developer mode LogC writes only start-up lines, and only to the engine's Info log.
bool ZUBDebug::LogCWanted() { return SHOW_DEBUG_LOGS() || Engine::Log::InfoShown(); }

void ZUBDebug::LogC(const std::string& message, const std::string& /*memberName*/, const std::string& fileName) {
  const std::string line = "[" + LastPathComponent(fileName) + "] - " + message;
  if (!SHOW_DEBUG_LOGS()) {
    // The desktop has no editor: start-up lines show with the engine's verbose log instead,
    // which is what Log::Info honours.
    if (message.rfind("Init", 0) == 0) Engine::Log::Info(line);
    return;
  }
  if (!NativeMisc::Log(line)) Engine::Log::Info(line);
}

void ZUBDebug::Log(const std::string& details) { Engine::Log::Info(details); }

}  // namespace ZUB::Helpers
