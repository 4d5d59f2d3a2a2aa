/*
 * Drives the remote config service through a chain of callbacks: InitRemoteConfig starts the
 * defaults and the first fetch side by side, OnFetchComplete starts an activation when the service
 * reports success, and OnActivateComplete tells the profile and then the delegate's listeners. A
 * failed fetch ends the chain at its analytics event, so neither of those hears of it. The request
 * counter ties each completion to the fetch that started it, and the _alive token ties every
 * completion to the component's lifetime. Init should run before InitRemoteConfig, because it sets
 * the counter and the in-progress flag back to zero.
 */
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

using Saving::ZUBSave;
using Services::TaskOutcome;
using Services::TaskResult;

std::string ErrorText(const TaskResult& result) { return result.error.empty() ? "No error" : result.error; }

// A key listed twice appears once in the text, at its first position and with its last value.
std::string DefaultsJson(const ZUBRemoteConfig::Defaults& defaults) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : defaults) json[key] = value;
  return json.dump();
}

// Why the service's last fetch is not a success, as the failure event's detail says it.
std::string FailureDetail(const Services::RemoteConfigService& service) {
  // Called once the status is known not to be Success; a status without a case of its own gives
  // "NA".
  switch (service.lastFetchStatus()) {
    case Services::LastFetchStatus::Failure:
      return std::string("LastFetchStatus.Failure: ") + Services::Name(service.lastFetchFailureReason());
    case Services::LastFetchStatus::Pending:
      return "LastFetchStatus.Pending: The most recent fetch is still in progress.";
    default:
      return "NA";
  }
}

}  // namespace

// --- service

ZUBRemoteConfig& ZUBRemoteConfig::Shared() {
  return SharedOnLifecycleObject(_shared, "ZUBRemoteConfig", "completions still arrive");
}

// The comparison matters when a second instance exists: its end must not unregister the one still
// in use.
ZUBRemoteConfig::~ZUBRemoteConfig() {
  if (_shared == this) _shared = nullptr;
}

void ZUBRemoteConfig::Awake() {
  if (!_shared) _shared = this;
}

// Releasing _alive expires the weak pointers held by pending completions, so they are cut off
// here, before the object itself is freed.
void ZUBRemoteConfig::OnDestroy() {
  _alive.reset();
  if (_shared == this) _shared = nullptr;
}

void ZUBRemoteConfig::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  ZUB_LOGC("Init");
  Shared().ResetFetchState();
}

void ZUBRemoteConfig::ResetProcessState() { _isInitialized = false; }

void ZUBRemoteConfig::ResetFetchState() {
  _fetchInProgress = false;
  _requests = 0;
  _latestFetchDuration = -1;
  _latestFetchStartTimestamp = 0;
}

// The weak pointer is tested before fn runs, because fn captures this. Arguments are forwarded as
// they come, so the same wrapper serves the one-argument fetch completion and the two-argument
// activation. The return type is deduced, so this definition has to stand above its first use.
template <class Fn>
auto ZUBRemoteConfig::WhileAlive(Fn fn) {
  return [alive = std::weak_ptr<char>(_alive), fn = std::move(fn)](auto&&... args) {
    if (alive.expired()) {
      Engine::Log::Info("[ZUBRemoteConfig] - a remote config task completed after the service was destroyed; ignored");
      return;
    }
    fn(std::forward<decltype(args)>(args)...);
  };
}

// --- defaults

void ZUBRemoteConfig::InitRemoteConfig(const Defaults& defaultsDict) {
  ZUB_LOGC("initRemoteConfig(" + DefaultsJson(defaultsDict) + ")");
  auto& service = rcDefaultInstance();
  // Set ahead of the fetch below, so that the first fetch already runs under this interval.
  service.SetMinimumFetchIntervalMs(ZUBDebug::SHOW_DEBUG_LOGS() ? MIN_FETCH_INTERVAL_DEV_MS : MIN_FETCH_INTERVAL_MS);
  ZUB_LOGC("Setting defaults to Provided Dictionary");
  service.SetDefaultsAsync(defaultsDict, WhileAlive([this](const TaskResult& result) { OnDefaultsSet(result); }));
  // The first fetch does not wait for the defaults.
  _specifiedDefaults = defaultsDict;
  // Reads its keys from _specifiedDefaults, so it has to follow the assignment.
  LogConfigValues();
  FetchAndActivateServerValues();
}

void ZUBRemoteConfig::OnDefaultsSet(const TaskResult& result) {
  switch (result.outcome) {
    case TaskOutcome::Cancelled:
      ZUB_LOGC("SetDefaultsAsync canceled");
      ZUBAnalytics::Shared().SendEvent("cRCSetDefsExcCanc");
      break;
    case TaskOutcome::Failed: {
      const std::string message = ErrorText(result);
      ZUB_LOGC("SetDefaultsAsync encountered an error: " + message);
      ParamDict params = ZUBAnalytics::Shared().Adalytics2EventParams();
      params.Set("cDetails", message);
      ZUBAnalytics::Shared().SendAFEvent("cRCSetDefsExcErr", params);
      break;
    }
    case TaskOutcome::Completed:
      ZUB_LOGC("SetDefaultsAsync completed successfully");
      _rcConfiguredAndReady = true;
      break;
  }
}

// --- fetch and activate

void ZUBRemoteConfig::FetchAndActivateServerValues() {
  ZUB_LOGC("FetchAndActivateServerValues()");
  const int64_t now = ZUBUtilities::NOW_MILLI();
  const int64_t elapsedMs = now - _latestFetchStartTimestamp;
  // With a fetch started at 100000, a call at 110000 has 10000 ms elapsed and is refused; one at
  // 110001 goes through as the next request.
  if (_fetchInProgress && elapsedMs >= 0 && elapsedMs <= FETCH_BLOCK_MS) {
    ZUB_LOGC("fetch already in progress and hasn't had 10s to finish. Returning.");
    return;
  }
  // The bookkeeping is written before FetchAsync, so even a completion delivered inside that call
  // would find its own number current.
  _fetchInProgress = true;
  _latestFetchStartTimestamp = now;
  _requests += 1;
  const FetchRequest request{_requests, now};
  rcDefaultInstance().FetchAsync(
      WhileAlive([this, request](const TaskResult& result) { OnFetchComplete(request, result); }));
}

// The task's outcome only picks the log line; whether to activate is decided by the service's last
// fetch status.
void ZUBRemoteConfig::OnFetchComplete(const FetchRequest& request, const TaskResult& result) {
  switch (result.outcome) {
    case TaskOutcome::Cancelled: ZUB_LOGC("Fetch Task canceled."); break;
    case TaskOutcome::Failed: ZUB_LOGC("Fetch Task encountered an error: " + ErrorText(result)); break;
    case TaskOutcome::Completed: ZUB_LOGC("Fetch Task completed successfully!"); break;
  }
  const int64_t now = ZUBUtilities::NOW_MILLI();
  const double seconds = static_cast<double>(now - request.startMs) / 1000.0;
  // If request 1 finishes after request 2 has started, 1 differs from 2 and the shared state is
  // left alone, while the event below still carries request 1's own seconds and number.
  if (request.number == _requests) {
    _fetchInProgress = false;
    _latestFetchCompleteTimestamp = now;
    _latestFetchDuration = seconds;
  } else {
    ZUB_LOGC("Fetch request " + std::to_string(request.number) + " completed after request " +
             std::to_string(_requests) + " started; the newer fetch stays in progress");
  }
  ParamDict params = ZUBAnalytics::Shared().Adalytics2EventParams();
  params.Set("cSecondsToLoad", seconds);
  params.Set("cRequestNumSinceLaunch", request.number);

  const auto& service = rcDefaultInstance();
  if (service.lastFetchStatus() != Services::LastFetchStatus::Success) {
    const std::string detail = FailureDetail(service);
    ZUB_LOGC("FetchAndActivateServerValues had error: " + detail);
    params.Set("cDetails", detail);
    ZUBAnalytics::Shared().SendDirect("cRemoteConfigFailedToLoad", params);
  } else {
    ZUB_LOGC("Fetch duration: " + std::to_string(seconds) + " s; service fetch time: " +
             std::to_string(service.fetchTimeMs()));
    // params is captured by copy, so the loaded event reports the timing of the fetch that led to
    // this activation. The log at the end of this method may run before the activation finishes
    // and then shows the earlier active values.
    rcDefaultInstance().ActivateAsync(WhileAlive(
        [this, params](const TaskResult& activation, bool activated) { OnActivateComplete(params, activation, activated); }));
  }
  LogConfigValues();
}

void ZUBRemoteConfig::OnActivateComplete(const ParamDict& params, const TaskResult& result, bool activated) {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (result.outcome == TaskOutcome::Completed) {
    if (activated) {
      ZUB_LOGC("server config activated");
      // The flag is read before it is written: the first activation that brings new values finds
      // false and sends the First event, later ones send NotFirst. An activation with nothing new
      // leaves the flag untouched.
      const bool loadedBefore = ZUBSave::LoadBool(KEY_HAS_LOADED_BEFORE, false);
      if (!loadedBefore) ZUBSave::SaveBool(KEY_HAS_LOADED_BEFORE, true);
      auto& analytics = ZUBAnalytics::Shared();
      analytics.SendDirect(loadedBefore ? "cRemoteConfigLoadedNotFirst" : "cRemoteConfigLoadedFirst", params);
      analytics.SendEventOncePerVC("cFOVRemoteConfigLoaded");
    } else {
      ZUB_LOGC("server config already been previously activated");
    }
    if (profile) profile->RemoteControlFetchedAndActivated();
    else ZUB_LOGC("No app profile registered: nobody to tell about the activated config");
  } else if (result.outcome == TaskOutcome::Cancelled) {
    ZUB_LOGC("Activate Task canceled.");
  } else {
    ZUB_LOGC("Activate Task encountered an error: " + ErrorText(result));
  }
  // Comes after the profile call, so listeners run when the profile has already been told.
  delFetchAndActivateComplete.Invoke();
}

// --- logs

void ZUBRemoteConfig::LogConfigValues() const {
  // Leaves before the loops, so outside developer mode the service is not asked for each key's
  // value.
  if (!ZUBDebug::SHOW_DEBUG_LOGS()) return;
  const std::string stars(40, '*');
  ZUB_LOGC(stars);
  ZUB_LOGC("       ----- App Defaults -----");
  for (const auto& [key, value] : _specifiedDefaults) ZUB_LOGC(key + ": " + value);
  ZUB_LOGC("      ----- ACTIVE VALUES -----");
  const auto& service = rcDefaultInstance();
  for (const auto& [key, value] : _specifiedDefaults) ZUB_LOGC(key + ": " + service.GetValueString(key));
  ZUB_LOGC(stars);
}

}  // namespace ZUB::Helpers
