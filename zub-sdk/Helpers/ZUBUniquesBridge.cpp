/*
 * Holds the single static pointer through which the SDK reaches the app profile. Init sets it,
 * Invoke turns a popup button's number into a call on it, and OnDestroy or the destructor clears
 * it, after which another profile can be registered.
 */
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace ZUB::Helpers {

// A profile that goes away must not stay reachable through Shared.
ZUBUniquesBridge::~ZUBUniquesBridge() {
  if (_shared == this) _shared = nullptr;
}

void ZUBUniquesBridge::Init(ZUBUniquesBridge* uniques) {
  if (!uniques) {
    Engine::Log::Error("[ZUBUniquesBridge] - Init() was given no app profile; nothing is registered");
    return;
  }
  if (_shared) {
    Engine::Log::Warning("!!! WARNING !!! ATTEMPTING TO OVERWRITE ZUBUniques SINGLETON !!!");
    return;
  }
  ZUB_LOGC("Init()");
  // Set before FinishInit, so code run from there can already reach the profile through Shared.
  _shared = uniques;
  uniques->FinishInit();
}

bool ZUBUniquesBridge::Invoke(ZUBUniquesBridgeZUBFunctions function) {
  if (!_shared) {
    Engine::Log::Warning("[ZUBUniquesBridge] - Invoke(" + std::to_string(static_cast<int>(function)) +
                         ") with no app profile registered");
    return false;
  }
  // A number cast to the enum without a matching case falls through to the warning below.
  switch (function) {
    case ZUBUniquesBridgeZUBFunctions::HandleDeleteDataRequest:
      _shared->HandleDeleteDataRequest();
      return true;
  }
  Engine::Log::Warning("[ZUBUniquesBridge] - Invoke() of unknown function " + std::to_string(static_cast<int>(function)));
  return false;
}

void ZUBUniquesBridge::Awake() { ZUB_LOGC("Awake()"); }

void ZUBUniquesBridge::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

}  // namespace ZUB::Helpers
