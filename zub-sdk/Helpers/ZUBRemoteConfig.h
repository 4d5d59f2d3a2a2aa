#pragma once
// The app's door to the remote configuration service: installs the app's defaults, fetches
// the server's values once per launch, activates them, reports how the fetch went and tells
// the app profile whenever an activation succeeded (also with nothing new), so that it can
// re-read what depends on them.
//
// Only the app profile's SUPPORTS_REMOTE_CONTROL runs it: the lifecycle calls Init, the
// profile's InitRemoteControl then calls InitRemoteConfig with its defaults. Nothing waits on
// a fetch: one that never completes only leaves fetchInProgress set.
//
// Each fetch carries its request number, so a fetch superseded by a newer one (allowed once the
// older has run more than FETCH_BLOCK_MS) still reports its own outcome when it completes late,
// but never clears the newer fetch's fetchInProgress or overwrites its timestamps.
//
// The service's completions arrive on the main thread; a completion that arrives after this
// component is destroyed is dropped. Main thread only.
// Depends on: services (remote config), zub-helpers (ZUBSave), ZUBAnalytics, ZUBUniquesBridge,
// ZUBDebug, ZUBUtilities, ZUBDelegate.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "services/RemoteConfig/RemoteConfigService.h"
#include "zub-sdk/Helpers/ParamDict.h"
#include "zub-sdk/Helpers/ZUBDelegate.h"

namespace ZUB::Helpers {

class ZUBRemoteConfig : public Engine::Component {
 public:
  // Key -> default text, in the app's order.
  using Defaults = std::vector<std::pair<std::string, std::string>>;

  static constexpr const char* KEY_HAS_LOADED_BEFORE = "RC_hasLoadedBefore";
  static constexpr int64_t MIN_FETCH_INTERVAL_DEV_MS = 90'000;
  static constexpr int64_t MIN_FETCH_INTERVAL_MS = 900'000;
  // An unfinished fetch refuses new ones while 0 <= elapsed <= this; a clock set back
  // (negative elapsed) never blocks.
  static constexpr int64_t FETCH_BLOCK_MS = 10'000;

  ~ZUBRemoteConfig() override;

  // The service, created on first use as a component of the lifecycle's scene object (an
  // object named "ZUBLifecycle" in the current scene, made when missing). Outside any scene a
  // detached instance serves (logged).
  static ZUBRemoteConfig& Shared();
  static bool HasShared() { return _shared != nullptr; }

  // Once per process: resets the fetch bookkeeping of Shared.
  static void Init();
  // Forgets that Init ran, as in a fresh process. Tests and tools only.
  static void ResetProcessState();

  // Sets the minimum fetch interval (developer mode: 90 s, else 15 min), installs `defaultsDict`
  // as the service's defaults without waiting for them, then starts a fetch.
  void InitRemoteConfig(const Defaults& defaultsDict);
  // Fetches, then activates what was fetched. Refused (logged) while an earlier fetch is
  // unfinished and has not yet run more than FETCH_BLOCK_MS.
  void FetchAndActivateServerValues();
  // Developer mode only: the defaults and the service's active value of each.
  void LogConfigValues() const;

  // Invoked after every activation attempt, whatever its outcome.
  ZUBDelegate<> delFetchAndActivateComplete;

  // --- state (in memory only)
  int32_t requests() const { return _requests; }
  bool fetchInProgress() const { return _fetchInProgress; }
  int64_t latestFetchStartTimestamp() const { return _latestFetchStartTimestamp; }
  int64_t latestFetchCompleteTimestamp() const { return _latestFetchCompleteTimestamp; }
  // Seconds; -1 before the first completion.
  double latestFetchDuration() const { return _latestFetchDuration; }
  const Defaults& specifiedDefaults() const { return _specifiedDefaults; }
  bool rcConfiguredAndReady() const { return _rcConfiguredAndReady; }
  // The installed service, read at every use so that a replaced one is never held.
  static Services::RemoteConfigService& rcDefaultInstance() { return Services::RemoteConfig(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What a fetch reports with: its own number and start.
  struct FetchRequest {
    int32_t number = 0;
    int64_t startMs = 0;
  };

  void ResetFetchState();
  void OnDefaultsSet(const Services::TaskResult& result);
  void OnFetchComplete(const FetchRequest& request, const Services::TaskResult& result);
  void OnActivateComplete(const ParamDict& params, const Services::TaskResult& result, bool activated);
  // Binds a completion to this instance: it is dropped once the instance is gone.
  template <class Fn>
  auto WhileAlive(Fn fn);

  static inline ZUBRemoteConfig* _shared = nullptr;
  static inline bool _isInitialized = false;

  int32_t _requests = 0;
  bool _fetchInProgress = false;
  int64_t _latestFetchStartTimestamp = 0;
  int64_t _latestFetchCompleteTimestamp = 0;
  double _latestFetchDuration = -1;
  Defaults _specifiedDefaults;
  bool _rcConfiguredAndReady = false;
  std::shared_ptr<char> _alive = std::make_shared<char>(0);
};

}  // namespace ZUB::Helpers
