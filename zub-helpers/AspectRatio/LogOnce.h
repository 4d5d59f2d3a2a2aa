#pragma once
// A warning for a bad value the layout meets every frame: logged once, again only after the
// value was seen good (Reset).
#include <string>

#include "engine/platform/Log.h"

struct LogOnce {
  void Warn(const std::string& message) {
    if (_logged) return;
    Engine::Log::Warning(message);
    _logged = true;
  }
  void Reset() { _logged = false; }

 private:
  bool _logged = false;
};
