#pragma once
// The single door through which the system reports what happens. Each event goes to the
// analytics service and the attribution service at once, with the standard parameters that
// describe the player's history, then the app profile's own parameters written over them.
// It also owns the player's analytics record: the user id, five test groups drawn once, the
// test tag string every variant rule searches, install and version history and the session
// time banks the lifecycle keeps.
//
// Events sent before the analytics platform is ready wait, in order, in one bounded queue and
// go out when it is (the attribution copy goes out at once). Main thread only.
// Depends on: services (analytics, attribution, crash reporter), zub-helpers (ZUBSave, saved
// record merge, Decimal), ZUBUtilities, ZUBDebug, ZUBUniquesBridge.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "zub-helpers/Decimal.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-sdk/Helpers/ParamDict.h"

namespace ZUB::Helpers {

class ZUBAnalytics : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBAnalytics";
  static constexpr const char* ZUB_SDK_VERSION = "3.0.5";

  // The saved record. Absent strings are nullopt; timestamps are Unix milliseconds; banks are
  // active seconds.
  struct PersistentData {
    std::optional<std::string> zubId;
    int32_t zubGroup = 0;  // 1..10 once drawn; 0 = not drawn yet
    int32_t zubGroupSub = 0;
    int32_t zubGroupSubSub = 0;
    int32_t zubGroupSub3 = 0;
    int32_t zubGroupSub4 = 0;
    // Comma-delimited items such as ",gs01,sv02,"; absent until the first start-up assigns it.
    std::optional<std::string> zubTestTag;
    int64_t installTimestamp = 0;
    int64_t latestFocusFalseTimestamp = 0;
    int64_t cSeshStartTimestamp = 0;
    int64_t previousSeshEndTimestamp = 0;
    int32_t cLTSeshCount = 0;
    Decimal seshTimeBank = 0;
    Decimal lifetimeSeshTimeBank = 0;
    Decimal currentVersionActiveSecondsBank = 0;
    int64_t previousSeshStartTimestamp = 0;
    int32_t cDaysActive = 0;
    int32_t cDaysActiveUTC = 0;
    int32_t firstInstallBuildOrVC = 0;
    std::optional<std::string> firstInstallVersion = "0";
    int32_t lastLaunchBuildOrVC = 0;
    std::optional<std::string> lastLaunchVersion;

    void InitializeFields();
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

  // --- set-up and storage
  // Once per process: defaults, then the saved record merged over them.
  void Init();
  void SaveData();
  // Stamps previousSeshEndTimestamp and saves (the lifecycle's last step of a focus loss).
  void HandleOnApplicationFocusFalse();
  // Makes the user id and the test groups that are missing, lets the app profile set the
  // test tags, saves when anything changed, then publishes the identity.
  void MakeAndSetIdsAndGroups();
  // Publishes the identity to the attribution, analytics and crash-reporter services.
  void SetZubIdAndGroupsProperties();

  // --- derived values
  int cDaysSinceInstall() const;
  int cDaysSincePreviousSesh() const;
  Decimal cCurrentSeshTime() const;
  Decimal cLTSeshTime() const;
  Decimal cCurrentVersionActiveSeconds() const;

  // --- sending
  void SendEvent(const std::string& eventName);
  void SendEventOnce(const std::string& eventName);
  void SendEventOncePerVC(const std::string& eventName);
  void SendWithinXTimeEvent(const std::string& eventNameBase, const std::vector<std::string>& ignoreTimeFrames = {});
  void SendTEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue);
  void SendParamEvent(const std::string& eventName, const ParamDict& paramDict);
  void SendParamEventOnce(const std::string& eventName, const ParamDict& paramDict);
  void SendFirebaseEvent(const std::string& eventName, const ParamDict& parameters);
  void SendAFEvent(const std::string& eventName, const ParamDict& eventParams, bool isTEvent = false);
  // Sends every name of the priming list once, in order (a developer operation).
  void PrimeAnalyticsWithKeyEvents();

  // --- parameter sets
  ParamDict ZUBAnalyticsEventParams() const;
  ParamDict ZUBUserPropertyParamsForAppsFlyer() const;
  // "zubGroup|zubGroupSub|zubGroupSubSub|zubGroupSub3|zubGroupSub4".
  std::string GroupsText() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline ZUBAnalytics* _shared = nullptr;
  static inline bool _isInitialized = false;
};

ZUB_JSON_RECORD(ZUBAnalytics::PersistentData, zubId, zubGroup, zubGroupSub, zubGroupSubSub, zubGroupSub3, zubGroupSub4,
                zubTestTag, installTimestamp, latestFocusFalseTimestamp, cSeshStartTimestamp, previousSeshEndTimestamp,
                cLTSeshCount, seshTimeBank, lifetimeSeshTimeBank, currentVersionActiveSecondsBank,
                previousSeshStartTimestamp, cDaysActive, cDaysActiveUTC, firstInstallBuildOrVC, firstInstallVersion,
                lastLaunchBuildOrVC, lastLaunchVersion)

}  // namespace ZUB::Helpers
