#pragma once
// Tells the player when progress stops reaching the data folder (read-only folder, full disk,
// the store's file locked by another program) and why, once, and when it reaches it again. The
// game plays on meanwhile with the values it could read.
// Depends on: Preferences.
#include <string>

#include "engine/scene/Component.h"

namespace App {

class SaveStatus {
 public:
  // Compares Preferences::Saving() with the last check and writes one line to stderr on a
  // change (the first check writes only when not saving). Cheap; call it after opening the
  // store, every frame and after the quit's save.
  static void Check();
  // For the headless summary: what happened to saving in this run; empty when every check found
  // progress saved.
  static std::string Summary();
};

// Checks once a frame, after the frame's updates (and so after a drop's save).
class SaveStatusWatch : public Engine::Component {
 protected:
  void LateUpdate() override { SaveStatus::Check(); }
};

}  // namespace App
