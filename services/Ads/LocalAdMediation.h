#pragma once
// The ad mediation service on this machine. Loads answer after the behaviour's latency (real
// time) with a fill or a failure; a show of a ready unit puts an AdScreen into the current
// scene and reports displayed, then revenue paid, and, when the screen closes, hidden (with the
// reward of a rewarded ad before or after it, per the behaviour). What happens per unit comes
// from AdBehaviour, drawn from the service's own generator (seeded by the behaviour).
//
// Every call and every delivered event is recorded in the service journal under service "ads"
// (name: the unit id). Callbacks run through MainThreadQueue, so PumpLocalServices must run each
// frame; none runs inside the call that caused it. Destroying the service drops its pending
// callbacks and removes its screen. Main thread only.
//
// ShowMediationDebugger puts a MediationDebuggerDialog into the current scene (one at a time),
// listing the units of InitializeSdk and of every load with their states; it records
// "debugger_shown" and "debugger_closed".
//
// Sources: LocalAdMediation.cpp (calls, loads), LocalAdMediationShow.cpp (shows and the screen),
// LocalAdMediationDebugger.cpp (the debugger screen).
// Depends on: AdMediationService, AdBehaviour, AdScreen, ServiceJournal, MainThreadQueue,
// engine Scene and Log.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/Ads/AdBehaviour.h"
#include "services/Ads/AdMediationService.h"
#include "services/Journal/ServiceJournal.h"

namespace Engine {
class GameObject;
}

namespace Services {

class AdScreen;
class MediationDebuggerDialog;

class LocalAdMediation final : public AdMediationService {
 public:
  LocalAdMediation(std::shared_ptr<ServiceJournal> journal, AdBehaviour behaviour);
  ~LocalAdMediation() override;

  void SetVerboseLogging(bool enabled) override;
  void SetSdkKey(const std::string& key) override;
  void InitializeSdk(const std::vector<std::string>& adUnitIds, std::function<void()> onInitialized) override;
  bool IsInitialized() const override { return _initialized; }
  void SetUserId(const std::string& id) override;
  void SetHasUserConsent(bool consented) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetTargetingKeywords(const std::vector<std::string>& keywords) override;
  void ShowMediationDebugger() override;
  void SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                              const std::string& value) override;
  void SetListener(AdFormat format, FullscreenAdListener* listener) override;
  void LoadAd(AdFormat format, const std::string& unit) override;
  bool IsAdReady(AdFormat format, const std::string& unit) const override;
  void ShowAd(AdFormat format, const std::string& unit, const std::string& placement,
              const std::string& customData) override;

  // The screen of the ad on show; nullptr when none is up.
  AdScreen* screen() const { return _show ? _show->screen : nullptr; }
  // The debugger screen; nullptr when it is not up.
  MediationDebuggerDialog* debugger() const { return _debugger; }

 private:
  enum class State { Idle, Loading, Ready };
  struct Unit {
    State state = State::Idle;
    AdInfo info;
    int loads = 0;  // loads started, the index into the behaviour's "loads" and networks
    int shows = 0;  // shows of a ready ad, the index into "shows"
    bool lastLoadFailed = false;
    std::vector<std::pair<std::string, std::string>> extras;
  };
  struct Show {
    uint64_t serial = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    AdInfo info;
    AdUnitBehaviour settings;
    bool earned = false;
    Engine::GameObject* object = nullptr;
    AdScreen* screen = nullptr;
  };
  using Call = std::function<void(FullscreenAdListener&)>;

  static bool IsFullscreen(AdFormat format) { return format == AdFormat::Interstitial || format == AdFormat::Rewarded; }
  Unit& UnitOf(AdFormat format, const std::string& unit) { return _units[{format, unit}]; }
  void FinishLoad(AdFormat format, const std::string& unit, AdLoadStep step);
  AdInfo MakeInfo(AdFormat format, const std::string& unit, const AdUnitBehaviour& settings, int load) const;
  void AnswerShowFailure(AdFormat format, const std::string& unit, AdError error, AdInfo info, bool silenced);
  void Display(uint64_t serial);
  void OpenScreen();
  void EarnReward();
  void PostReward(const Show& show);
  // Ends the show (posting hidden, and a reward due after it); `removeScreen` false when the
  // screen is already gone.
  void EndShow(bool removeScreen);
  void RemoveScreen(Show& show);
  // Records the event and hands it to the format's listener; only notes it when `silenced`
  // (decided from the unit's behaviour when the event was posted).
  void Deliver(AdFormat format, const char* callback, const std::string& unit, bool silenced,
               std::vector<AnalyticsParameter> parameters, const Call& call);
  void Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt);
  // What the debugger lists, as of now.
  std::string UnitState(AdFormat format, const std::string& unit) const;
  void CloseDebugger();
  bool Chance(double probability);
  double Draw(double min, double max);

  std::shared_ptr<ServiceJournal> _journal;
  AdBehaviour _behaviour;
  uint64_t _random;  // splitmix64 state: the same draws from a seed on every platform
  bool _initCalled = false;
  bool _initialized = false;
  FullscreenAdListener* _listeners[2] = {nullptr, nullptr};
  std::map<std::pair<AdFormat, std::string>, Unit> _units;
  std::optional<Show> _show;
  uint64_t _shows = 0;
  std::string _sdkKey;
  std::vector<std::string> _initUnits;
  MediationDebuggerDialog* _debugger = nullptr;
};

// Journal parameters of an ad's information (network, placement, revenue...).
std::vector<AnalyticsParameter> AdInfoParameters(const AdInfo& info);

}  // namespace Services
