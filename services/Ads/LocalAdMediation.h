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
// Ad views (banners, MRECs): one per (format, unit). A created view is hidden and loads at once,
// answering per the unit's behaviour as fullscreen loads do ("formats": "banner" / "mrec").
// A shown view draws a LocalBannerView in the current scene (made again in a later scene when
// its scene went away, at its next show, move or load). Revenue paid is the impression: once
// per loaded ad, when it fills while the view is shown or when the view is next shown. While
// its automatic refresh runs (the default, as the real service does) and it is shown, the
// view loads again "refreshSeconds" after its last load answered or it was last shown or
// started; a failed load keeps the ad up. A load the network never answers is given up after
// "refreshSeconds" ("view_load_lost"; nothing reaches the listener) and the refresh goes on.
// A click reports clicked, then expanded and, 0.5 s of real time later, collapsed (the landing
// page; nothing opens here, its address is logged).
// Journal kinds: "view_create", "view_destroy", "view_show", "view_hide", "view_position",
// "view_background", "view_refresh_start", "view_refresh_stop", "view_extra", "extra_global",
// "view_load", "view_load_lost", then the callbacks by name ("loaded", "load_failed",
// "revenue", "clicked", "expanded", "collapsed").
//
// Sources: LocalAdMediation.cpp (calls, loads), LocalAdMediationShow.cpp (shows and the screen),
// LocalAdMediationDebugger.cpp (the debugger screen), LocalAdMediationViews.cpp (ad views).
// Depends on: AdMediationService, AdBehaviour, AdScreen, LocalBannerView, ServiceJournal,
// MainThreadQueue, engine Scene and Log.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Rect.h"
#include "services/Ads/AdBehaviour.h"
#include "services/Ads/AdMediationService.h"
#include "services/Journal/ServiceJournal.h"

namespace Engine {
class GameObject;
}

namespace Services {

class AdScreen;
class LocalBannerView;
class MediationDebuggerDialog;

// What an ad view is now, for the app and tests.
struct AdViewState {
  bool shown = false;
  bool loaded = false;  // an ad is up (a later failed load keeps it)
  int loads = 0;        // loads started for the view's unit
  AdInfo info;          // of the ad up
  AdViewPosition position;
  AdViewColor background;
  bool autoRefresh = false;
  bool expanded = false;  // its landing page is open
};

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

  void CreateAdView(AdFormat format, const std::string& unit, const AdViewPosition& position) override;
  void DestroyAdView(AdFormat format, const std::string& unit) override;
  void SetAdViewBackgroundColor(AdFormat format, const std::string& unit, AdViewColor color) override;
  void ShowAdView(AdFormat format, const std::string& unit) override;
  void HideAdView(AdFormat format, const std::string& unit) override;
  void UpdateAdViewPosition(AdFormat format, const std::string& unit, const AdViewPosition& position) override;
  void StartAdViewAutoRefresh(AdFormat format, const std::string& unit) override;
  void StopAdViewAutoRefresh(AdFormat format, const std::string& unit) override;
  void SetExtraParameter(const std::string& name, const std::string& value) override;
  void SetAdViewExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                               const std::string& value) override;
  void SetAdViewListener(AdFormat format, AdViewListener* listener) override;
  bool IsTablet() const override;

  // The view of `unit`; nothing when there is none.
  std::optional<AdViewState> ViewState(AdFormat format, const std::string& unit) const;
  // Where the view's ad draws now, in screen pixels (bottom-left origin): nothing unless it is
  // shown with an ad up. StripScreenRect: its strip as wide as the screen, while shown.
  std::optional<Engine::Rect> ViewScreenRect(AdFormat format, const std::string& unit) const;
  std::optional<Engine::Rect> StripScreenRect(AdFormat format, const std::string& unit) const;
  // The view's drawing in the scene; nullptr while it has none.
  LocalBannerView* ViewComponent(AdFormat format, const std::string& unit) const;
  // The global extra parameters, as set.
  const std::vector<std::pair<std::string, std::string>>& extraParameters() const { return _extras; }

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
  using Extras = std::vector<std::pair<std::string, std::string>>;
  struct View {
    AdFormat format = AdFormat::Banner;
    std::string unit;
    AdViewPosition position;
    AdViewColor background;
    bool shown = false;
    bool autoRefresh = true;
    bool loading = false;
    bool loaded = false;
    bool impressionPaid = false;  // for the ad up
    bool expanded = false;
    uint64_t refreshSerial = 0;   // a refresh posted with an older serial is void
    AdInfo info;
    Extras extras;
    Engine::GameObject* object = nullptr;
    LocalBannerView* ui = nullptr;
  };
  using ViewCall = std::function<void(AdViewListener&)>;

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
  // Journals a delivered event (or its silencing); whether it goes on to the listener.
  bool Note(const char* callback, const std::string& unit, bool silenced, std::vector<AnalyticsParameter> parameters);
  // The next load's outcome: the behaviour's scripted loads first, then its fill rate.
  AdLoadStep NextLoadStep(const AdUnitBehaviour& settings, int load);
  static void SetExtra(Extras& extras, const std::string& name, const std::string& value);

  // Ad views (LocalAdMediationViews.cpp).
  static bool IsView(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::MRec; }
  // The view of `unit`; nullptr (the call recorded as ignored under `kind`) when there is none.
  View* FindView(AdFormat format, const std::string& unit, const char* kind, std::vector<AnalyticsParameter> parameters = {});
  void RemoveView(View& view);
  void LoadView(View& view, const char* reason);
  void FinishViewLoad(View& view, AdLoadStep step, int load);
  void LoseViewLoad(View& view);
  void PayImpression(View& view);
  void ScheduleRefresh(View& view);
  void ClickView(View& view);
  void DeliverView(const View& view, const char* callback, bool silenced, std::vector<AnalyticsParameter> parameters,
                   const ViewCall& call);
  // Puts the view's drawing into the current scene (when it is shown and has none) and gives
  // it the view's look.
  void SyncView(View& view);
  void RemoveViewUi(View& view);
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
  std::map<std::pair<AdFormat, std::string>, std::unique_ptr<View>> _views;
  AdViewListener* _viewListeners[2] = {nullptr, nullptr};  // banner, MREC
  Extras _extras;
};

// Journal parameters of an ad's information (network, placement, revenue...).
std::vector<AnalyticsParameter> AdInfoParameters(const AdInfo& info);

}  // namespace Services
