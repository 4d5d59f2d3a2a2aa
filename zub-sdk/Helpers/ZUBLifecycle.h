#pragma once
// The SDK's conductor: one scene component, present from the first scene, that starts every
// SDK service in a fixed order when it is created, decides when a new analytics session
// begins, keeps the active-time clock, tells the services and the app profile when the app
// gains or loses focus, runs a once-per-second bookkeeping step, and receives the attribution
// service's install-attribution results.
//
// Placement: the app profile (a ZUBUniquesBridge) must be a component of this object or of one
// of its children before this component wakes, so build the object inactive, add both, then
// activate it (app/SdkScene.h does). A second lifecycle destroys its own object and starts
// nothing.
//
// Active time counts unscaled (real) frame time, and only while the app has focus: a desktop
// window keeps stepping frames behind other windows, which is not active use. One frame adds
// at most MAX_ACTIVE_SECONDS_PER_FRAME.
//
// The per-second step runs once for every whole second of active time since the last focus
// loss, also for each second one long frame crossed. Its interval work (the ten-minute usage
// event, the stale-ad refresh) happens once per whole lifetime active second, never at 0, so
// a focus loss and gain, or a relaunch, around a mark neither repeats nor skips it.
//
// Sources: ZUBLifecycle.cpp (start-up and service start), ZUBLifecycleSessions.cpp (sessions,
// days active, return and open windows), ZUBLifecycleFocus.cpp (focus handlers, the frame
// clock and the per-second step), ZUBLifecycleAttribution.cpp (conversion-data listener).
// ZUBLifecycleAds.cpp (the ad services, started once per process).
// Main thread only.
// Depends on: services (analytics, attribution, crash reporter, ad mediation, header bidding), zub-helpers (ZUBSave,
// Decimal), ZUBAnalytics, ZUBLegal, ZUBRateAndReview, PopupManager, ZUBUniquesBridge, Specials, ZUBDebug,
// ZUBUtilities.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "services/Attribution/AttributionService.h"
#include "zub-helpers/Decimal.h"

namespace ZUB::Helpers {

class ZUBUniquesBridge;

class ZUBLifecycle : public Engine::Component, public Services::ConversionDataListener {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;
  // The most active time one frame can add: a frame that long is a device waking from sleep
  // or a stalled process, not use.
  static constexpr float MAX_ACTIVE_SECONDS_PER_FRAME = 5.0f;
  // Saved keys owned here.
  static constexpr const char* KEY_ALREADY_HAD_FIRST_SESSION = "alreadyHadFirstSession";
  static constexpr const char* KEY_SHOW_DEBUG_LOGS_MIRROR = "ZUBDebug.SHOW_DEBUG_LOGS";
  static constexpr const char* KEY_CONSENT_RESULT =
      "ZUBLegal_latestGdprNotApplicableOrConsentGrantedForAttrAndAnalyticsResult";
  static constexpr const char* KEY_ATTR_DATA_SENT = "Analytics_cAppsFlyerLoadedAttrDataSent";
  static constexpr const char* KEY_ATTR_TIME_LOGGED = "Analytics_cAppsFlyerAttrDataTimeLogged";
  // Replaced by "2" in campaign names published as a user property.
  static constexpr const char* CAMPAIGN_PRODUCT_LABEL = "Block Puzzle";

  ~ZUBLifecycle() override;

  // The live instance, or nullptr before the first one woke (and after it is destroyed).
  static ZUBLifecycle* Shared() { return _shared; }

  // True when no focus loss was recorded yet, or the last one lies more than
  // MIN_MINUTES_BETWEEN_SESSIONS minutes (exactly 1800 s is not enough) before now.
  bool ShouldStartNewSession() const;
  // Session bookkeeping when ShouldStartNewSession(); nothing otherwise. Does not save.
  void StartNewSessionIfAppropriate();

  // Starts attribution and the app's other non-ad services, then InitAdSDKsForApp.
  void InitNonAdSDKsForApp();
  // Starts the ad services once per process, unless the terms still wait for acceptance
  // (the consent part calls it again once they are accepted).
  void InitAdSDKsForApp();

  // The focus handler; the engine's focus calls arrive here, and a direct call is accepted.
  void HandleFocusChange(bool hasFocus);

  // --- attribution listener (the attribution service calls these on the main thread)
  // `conversionData`: one JSON object; values that are not strings are taken as their JSON
  // text. Text that is not a JSON object is handled as a failure.
  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  // --- state (in memory only)
  bool coldLaunchSession() const { return _coldLaunchSession; }
  bool isFirstLaunch() const { return _isFirstLaunch; }
  int32_t postLaunchFocusTrueCount() const { return _postLaunchFocusTrueCount; }
  int64_t cFocusTrueTimestamp() const { return _cFocusTrueTimestamp; }
  // Active seconds since the last focus loss (or since start).
  const Decimal& secSinceActive() const { return _secSinceActive; }
  bool initAdSDKsForAppExecuted() const { return _initAdSDKsForAppExecuted; }
  bool helpersInitialized() const { return _helpersInitialized; }
  // Last whole second the per-second step handled; -1 at creation and after a focus loss.
  int64_t updateOncePerSecond() const { return _updateOncePerSecond; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  using ConversionData = std::map<std::string, std::string>;

  // start-up
  void Init();
  void InitializeFirebase();
  // Sets the collection switch again once the platform's app exists (polled every frame).
  void TryFinishFirebaseSetup();
  void StartPlatform();
  void StartHelpers();
  void FinishStartUp();
  void InitializeProfile();
  void RecordFirstLaunch();
  void RepairFirstLaunchFields();
  void RecordLaunchVersion();
  void LogStartupFacts() const;
  // ad services
  void StartHeaderBidding();
  void StartAdMediation();
  std::vector<std::string> AdUnitIdsForMediation() const;
  // The mediation service's initialised callback; static, as it may arrive after this
  // component is destroyed.
  static void OnAdMediationInitialized();

  // sessions
  void CountDaysActive(int64_t now);
  void SendReturnGapEvents(int64_t now) const;
  void SendOpenWindowEvents(int64_t now) const;

  // focus and time
  void HandleFocusGained();
  void HandleFocusLost();
  // `second`: the whole active second it handles (consecutive from 0 after each focus loss).
  void OncePerSecondStep(int64_t second);
  // "cUsageInterval10m" and the window after install it falls in.
  void SendUsageInterval();
  // The lifetime seconds the saved banks already hold were handled by earlier launches.
  void StartActiveClock();

  // attribution
  void HandleNonOrganic(const ConversionData& data, int first);
  void HandleOrganic(int first);
  void SendAttributionEvent(const std::string& source, const ConversionData& data, int first);
  void LogAttributionLoadTime(int first);

  // The registered app profile, or nullptr when none is registered.
  ZUBUniquesBridge* Profile() const;

  static inline ZUBLifecycle* _shared = nullptr;

  bool _coldLaunchSession = true;
  bool _isFirstLaunch = false;
  int32_t _postLaunchFocusTrueCount = 0;
  int64_t _cFocusTrueTimestamp = 0;
  Decimal _secSinceActive = 0;
  bool _initAdSDKsForAppExecuted = false;
  bool _helpersInitialized = false;
  int64_t _updateOncePerSecond = -1;
  int64_t _lastLifetimeSecond = 0;  // the last whole lifetime active second handled

  bool _collectionAllowed = false;   // the analytics collection switch chosen at start
  bool _hasFocus = true;             // the engine's latest focus state
  bool _startedUp = false;           // this instance ran the start-up (not a duplicate)
  bool _firebaseFinishPending = false;
  bool _listenerRegistered = false;
};

}  // namespace ZUB::Helpers
