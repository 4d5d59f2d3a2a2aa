#pragma once
// The SDK's analytics service: the player's analytics record (identity, test groups and the
// test tag string every variant rule searches). Sending, sessions and saving of the record
// join this class later; today it holds the record in memory.
// Depends on: engine (Component, Scene, Log).
#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace ZUB::Helpers {

class ZUBAnalytics : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBAnalytics";

  // The saved record. Absent strings are nullopt.
  struct PersistentData {
    std::optional<std::string> zubId;
    int zubGroup = 0;  // 1..10 once drawn; 0 = not drawn yet
    int zubGroupSub = 0;
    int zubGroupSubSub = 0;
    int zubGroupSub3 = 0;
    int zubGroupSub4 = 0;
    // Comma-delimited items such as ",gs01,sv02,"; absent until the first start-up assigns it.
    std::optional<std::string> zubTestTag;
  };

  PersistentData Data;

  ~ZUBAnalytics() override;

  // The service, created on first use as a component of the lifecycle's scene object (an
  // object named "ZUBLifecycle" in the current scene, made when missing). Outside any scene a
  // detached instance serves (logged), so readers of the record never fail.
  static ZUBAnalytics& Shared();
  static bool HasShared() { return _shared != nullptr; }

  // Whether the test tag string contains `item` (such as ",sv02,"); false while absent.
  static bool TestTagContains(const std::string& item);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline ZUBAnalytics* _shared = nullptr;
};

}  // namespace ZUB::Helpers
