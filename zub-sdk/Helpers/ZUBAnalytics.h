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
//
// Sources: ZUBAnalytics.cpp (service, record, derived values), ZUBAnalyticsIds.cpp (identity
// and test groups), ZUBAnalyticsSend.cpp (send forms, the waiting queue, time windows),
// ZUBAnalyticsParams.cpp (standard parameters and the two conversions),
// ZUBAnalyticsSources.cpp (values read from services that other parts own),
// ZUBAnalyticsPriming.cpp (the priming list).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"

#include "engine/scene/Component.h"
#include "zub-helpers/Decimal.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-sdk/Helpers/ParamDict.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"

namespace ZUB::Helpers {

class ZUBAnalytics : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBAnalytics";
  static constexpr const char* ZUB_SDK_VERSION = ZUBSDKConstants::ZUB_SDK_VERSION;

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

    // Every field back to its initial value above.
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

  // The app's "--tags" option: `tag` is the test tag string for the rest of the run (also
  // across Init), while SaveData keeps writing the tag the record had without it, so a
  // one-run override never sticks. Test tags the profile assigns during id and group creation
  // are still saved.
  void OverrideTestTagForRun(const std::string& tag);
  // The same, callable before the SDK starts (no service is created): Init applies it, so
  // every event of the run carries it.
  static void UseTestTagForRun(const std::string& tag);

  // --- set-up and storage
  // Once per process: defaults, then the saved record merged over them.
  void Init();
  // Merges the saved record over Data by field name; nothing when the key is absent or Init
  // has already finished.
  void LoadData();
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
  // The event to the analytics service, then to the attribution service, with the caller's
  // parameters and nothing of the send forms above (no standard parameters, no "_dev" copy).
  void SendDirect(const std::string& eventName, const ParamDict& params);
  // Sends every name of the priming list once, in order (a developer operation).
  void PrimeAnalyticsWithKeyEvents();
  static const std::vector<std::string>& PrimingEventNames();

  // --- events waiting for the analytics platform
  static constexpr std::size_t MAX_PENDING_EVENTS = 1000;
  // Sends what waits, in order, when the platform is ready (every frame and on each send).
  void FlushPendingEvents();
  std::size_t PendingEventCount() const { return _pending.size(); }
  // Oldest events dropped because the queue was full, this run.
  std::size_t DroppedEventCount() const { return _droppedEvents; }

  // --- conversions
  // Text per entry for the attribution service. Floats are written from their shortest
  // round-trip text and doubles with "0.##########"; booleans "True"/"False"; decimals their
  // stored digits. An absent value has no text and is left out.
  static Services::AttributionParameters DictToAFParamDict(const ParamDict& dict);
  // One typed parameter per entry, in order: floats (via their shortest text) and doubles as
  // floating point, integers and booleans (1/0) as integers, absent as a text without value,
  // strings and decimals as text.
  static std::vector<Services::AnalyticsParameter> DictToFbParamDict(const ParamDict& dict);
  // Shortest text that reads back as `value`, then the "0.##########" pattern.
  static std::string FloatText(float value);

  // --- parameter sets
  ParamDict ZUBAnalyticsEventParams() const;
  // The standard event parameters with the app profile's UniqueAdalytics2EventParams written
  // over them (the SDK's own reports: remote config, keyword checks, native ad events).
  ParamDict Adalytics2EventParams() const;
  ParamDict ZUBUserPropertyParamsForAppsFlyer() const;
  // "zubGroup|zubGroupSub|zubGroupSubSub|zubGroupSub3|zubGroupSub4".
  std::string GroupsText() const;
  // The attribution customer user id:
  // zubGroup|zubId|zubGroupSub|zubGroupSubSub|3.0.5||mediator|zubTestTag (absent texts empty).
  std::string CustomerUserId() const;
  // The ten consent fields joined by "|".
  static std::string ConsentStateText();

  // Forgets the once-per-process state (Init done, the run's tag override), as in a fresh
  // process. Tests and tools only.
  static void ResetProcessState();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PendingEvent {
    std::string name;
    ParamDict parameters;
  };

  // Logs to the analytics service now when it is ready (after what waits), else queues.
  void SendToAnalytics(const std::string& eventName, const ParamDict& parameters);
  void Enqueue(const std::string& eventName, const ParamDict& parameters);
  // The attribution copy, then the analytics copy; with `onceKey` the once-marker is saved
  // next; then, in developer mode, both again under "_dev" (never as a timed event).
  void SendWithDevCopy(const std::string& eventName, const ParamDict& params, bool isTEvent,
                       const std::string* onceKey = nullptr);
  bool DrawMissingGroups();
  bool RunProfileTestTag();
  PersistentData RecordToSave() const;

  std::deque<PendingEvent> _pending;
  std::size_t _droppedEvents = 0;
  std::size_t _unreportedDrops = 0;  // since the last time the queue was sent

  static inline ZUBAnalytics* _shared = nullptr;
  static inline bool _isInitialized = false;
  // The run's tag (OverrideTestTagForRun) and the record's own tag beneath it.
  static inline std::optional<std::string> _runTagOverride;
  static inline std::optional<std::string> _tagBeneathOverride;
};

ZUB_JSON_RECORD(ZUBAnalytics::PersistentData, zubId, zubGroup, zubGroupSub, zubGroupSubSub, zubGroupSub3, zubGroupSub4,
                zubTestTag, installTimestamp, latestFocusFalseTimestamp, cSeshStartTimestamp, previousSeshEndTimestamp,
                cLTSeshCount, seshTimeBank, lifetimeSeshTimeBank, currentVersionActiveSecondsBank,
                previousSeshStartTimestamp, cDaysActive, cDaysActiveUTC, firstInstallBuildOrVC, firstInstallVersion,
                lastLaunchBuildOrVC, lastLaunchVersion)

}  // namespace ZUB::Helpers
