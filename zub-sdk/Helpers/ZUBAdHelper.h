#pragma once
// The SDK's single owner of advertising. It drives the ad mediation service for interstitials
// and rewarded ads (with a header-bidding request on each interstitial unit's first load of
// the run), keeps a state record per ad unit for analytics, turns the service's callbacks
// into the SDK's delegates the game subscribes to, and forwards ad revenue to ZUBAdalytics.
// It never reads the app's configuration itself: every unit, switch and position comes from
// the app profile (ZUBUniquesBridge::Shared()).
//
// Life: created on first use of Shared() -> Init (the lifecycle, at start-up) -> the lifecycle
// sets `mediator` = "APPLOVIN" when the ad services start -> the service's initialised callback
// sets `mediatorInitialized` and calls FinishMediatorInitAndStartup, which prefetches every
// fullscreen unit. Before that every fetch does nothing and every show fails.
//
// Timed routines (load retries after 11 s, the impression follow-up after 2 s, the wait for a
// bid, the watchdog of a show) use real time and stop at every focus loss. A detached instance
// (Shared() outside any scene) runs none of them: it says so once, loads without bids and
// never retries on its own.
//
// Banners and MRECs: one banner view kept at the profile's banner position and refreshed (by
// the service's automatic refresh once EnableAutoRefresh ran, else by the banner timer every
// BANNER_REFRESH_TIME seconds of real time), and its twin for an MREC that replaces the banner
// while it shows (refreshed by the service only). Requests pass the ad gate (or an
// incentivised source, or the ads mode ForceOn); clicks count once per 5 s per format. The
// banner timer stops at every focus loss.
//
// Sources: ZUBAdHelper.cpp (service, Init, start-up, focus, incentivised sources, network unit
// ids, delayed impression event, watchdog), ZUBAdHelperBookkeeping.cpp (placement states),
// ZUBAdHelperFullscreen.cpp (fetches, bids, prefetch, stale refresh, shows, the app-open
// rules), ZUBAdHelperCallbacks.cpp (the service's fullscreen events, retries),
// ZUBAdHelperRevenue.cpp (ALOnRevenuePaid), ZUBAdHelperBanners.cpp (banner requests and bids,
// refresh, hiding), ZUBAdHelperMRecs.cpp (the MREC twin), ZUBAdHelperAdViews.cpp (what both
// share: the request gate, the start of a request, the service's ad-view events).
// Main thread only.
// Depends on: services (ad mediation, header bidding, crash reporter), ZUBUniquesBridge,
// ZUBAnalytics, ZUBAdalytics, ZUBAdFillHelper, ZUBLifecycle (first launch, active seconds),
// ZUBLegal, ZUBUtilities, ZUBDebug, zub-helpers (ZUBSave, Decimal).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "services/Ads/AdMediationService.h"
#include "zub-helpers/Decimal.h"
#include "zub-sdk/Helpers/BannerPosition.h"
#include "zub-sdk/Helpers/ParamDict.h"
#include "zub-sdk/Helpers/ZUBDelegate.h"

namespace ZUB::Helpers {

// (ad unit id, extras); extras are empty except for delFullRewardEarned.
using ZUBAdHelperDelegate = ZUBDelegate<const std::string&, const ParamDict&>;

class ZUBAdHelper : public Engine::Component {
 public:
  // --- constants
  static constexpr float RETRY_DELAY_SECONDS = 11.0f;      // real time
  static constexpr int MAX_LOAD_RETRIES = 2;               // after the 1st and 2nd failure
  static constexpr int64_t STALE_CHECK_MIN_MS = 30'000;
  static constexpr int64_t STALE_AGE_SECONDS = 3'600;
  static constexpr int64_t ONRESUME_STALE_AGE_SECONDS = 14'400;
  static constexpr int64_t ONRESUME_MIN_GAP_MS = 599'999;  // more than this between two
  static constexpr int64_t ONRESUME_MIN_AWAY_MS = 15'000;
  static constexpr int APS_VIDEO_WIDTH = 320;
  static constexpr int APS_VIDEO_HEIGHT = 480;
  // A bid not answered by then (real time) is given up: the interstitial loads with
  // "amazon_ad_error" saying so, and the bid's late answer is dropped. An interstitial's wait
  // stopped by a focus loss starts again at the next focus gain; the banner's bid is given up
  // then (the return requests the banner again).
  static constexpr float APS_BID_TIMEOUT_SECONDS = 5.0f;
  static constexpr float IMPRESSION_FOLLOW_UP_SECONDS = 2.0f;  // real time
  // A show neither displayed nor failed by then, or displayed and not hidden by then, ends
  // with the display-failure path (real time), so `fullPresenting` is never stuck.
  static constexpr float SHOW_ANSWER_TIMEOUT_SECONDS = 15.0f;
  static constexpr float SHOW_CLOSE_TIMEOUT_SECONDS = 300.0f;
  static constexpr int64_t AD_VIEW_CLICK_GAP_MS = 5'000;  // a click counts when more than this after the last
  static constexpr int BANNER_HEIGHT_PHONE = 50;
  static constexpr int BANNER_HEIGHT_TABLET = 90;
  static constexpr int MREC_HEIGHT = 250;
  static constexpr int APS_BANNER_WIDTH = 320;
  static constexpr int APS_BANNER_HEIGHT = 50;

  // --- delegates
  ZUBAdHelperDelegate delFullLoaded;
  ZUBAdHelperDelegate delFullShown;
  ZUBAdHelperDelegate delFullFailedToShow;
  ZUBAdHelperDelegate delFullDismissed;
  ZUBAdHelperDelegate delFullRewardEarned;
  ZUBAdHelperDelegate delBannerCreated;
  ZUBAdHelperDelegate delBannerLoaded;
  ZUBAdHelperDelegate delMRecCreated;
  ZUBAdHelperDelegate delMRecLoaded;

  // --- shared state
  bool anyBannerLoadedInSession = false;
  bool anyMRecLoadedInSession = false;
  bool mediatorInitialized = false;
  std::string mediator = "NOT_SET";
  bool fullPresenting = false;
  // unit id -> its placement state: the app's skeleton fields plus "cState", "cNotes",
  // "cReqOrigin", "cNetworkAdUnitId", "cReqAttemptSinceLastImp" (sent with the ad state
  // events) and the "_"-prefixed timestamps and flags the bookkeeping keeps for itself.
  OrderedDict<ParamDict> adPlacementStates;

  ~ZUBAdHelper() override;

  // The service, created on first use as a component of the lifecycle's scene object.
  static ZUBAdHelper& Shared();
  static bool HasShared() { return _shared != nullptr; }
  // The placement name of the last ShowRewardedAd that passed its checks; absent until then.
  static const std::optional<std::string>& CurrentRewardedAdPlacement() { return _currentRewardedAdPlacement; }

  // --- start-up and focus (the lifecycle calls these)
  // Once per process: resets the shared state and builds the placement states from the
  // profile's skeleton.
  void Init();
  // From the mediation service's initialised callback: new load maps, PrefetchAllFulls, then
  // the profile's MediatorInitAndStartupFinished.
  void FinishMediatorInitAndStartup();
  // May show (or request) the app-open interstitial after at least 15 s away, and refreshes
  // stale ads.
  void HandleOnApplicationFocusTrue();
  // Stops every timed routine of the helper (pending retries and impression events are
  // dropped). A show in progress keeps its state; its watchdog starts again at the next
  // focus gain.
  void HandleOnApplicationFocusFalse();

  // --- sources and ids
  // The player came from an incentivised source (saved attribution values).
  static bool AlwaysShowAds();
  static bool IsIncent();
  // The network unit id of a loaded or shown ad, for logs and "cNetworkAdUnitId".
  std::string NetworkAdUnitIdFromMaxAdInfo(const Services::AdInfo& adInfo) const;
  double SecSinceLastNonRewardedFullImp() const;

  // --- fullscreen ads
  // The game's one entry point. True only when it asked the service to show an ad. An absent,
  // empty or unknown unit is logged and refused before anything is recorded.
  bool ShowFull(const std::optional<std::string>& adId, bool allowShow);
  bool ShowRewardedAd(const std::optional<std::string>& adId, bool allowShow, const std::string& placement);
  // Whether the rewarded unit is loaded; never starts a load.
  bool IsRewardedReady(const std::optional<std::string>& adId) const;
  void PrefetchAllFulls();
  void FetchALInterstitial(const std::string& alAdUnitId, const std::string& origin);
  void FetchALRewarded(const std::string& alAdUnitId, const std::string& origin);
  void RefreshStaleFullsSkipCheck(bool skipCheck);
  bool AllowThisOnResumeToShow(const std::optional<std::string>& alIntstlId) const;
  void OnResumeJustLoadedCheckAndShow();

  // --- banners
  // Requests the banner when forced or when none loaded since the last return to the app,
  // then starts the refresh; nothing while an MREC shows.
  void RestartBanners(bool force);
  // Hands refreshing to the mediation service for the rest of the run.
  void EnableAutoRefresh();
  // Hides the banner (destroys its view under ",ba01,") and stops the banner timer.
  void HideBannerStopRefresh();
  // In density-independent pixels: 90 on a tablet (the service's test), else 50.
  int GetBannerHeight() const;
  void UpdateBannerPosition();

  // --- MRECs (this game has no MREC unit: they do nothing without one)
  void ShowMRecs(bool force);
  void HideMRecStopRefresh();
  void EnableMRecAutoRefresh();
  int GetMRecHeight() const { return MREC_HEIGHT; }
  void UpdateMRecPosition();

  // --- revenue
  // Never lets an error reach the caller: a report that cannot be processed becomes the
  // "cALILRDException" event.
  void ALOnRevenuePaid(const std::string& adUnitId, const Services::AdInfo& adInfo);

  // --- read-only views (developer tools, tests)
  const std::map<std::string, int32_t>* fullLoadFailCount() const { return _fullLoadFailCount ? &*_fullLoadFailCount : nullptr; }
  int64_t lastFullRefreshCheck() const { return _lastFullRefreshCheck; }
  int64_t lastOnResumeImpTimestamp() const { return _lastOnResumeImpTimestamp; }
  int64_t lastNonRewardedFullImpTimestamp() const { return _lastNonRewardedFullImpTimestamp; }
  // Routines the helper runs now (retries, impression follow-ups, bid waits, the show
  // watchdog, the banner timer).
  size_t RunningRoutineCount() const;
  bool bannerTimerRunning() const { return _bannerTimer.IsRunning(); }
  bool enableAutoRefresh() const { return _enableAutoRefresh; }
  bool showingBanner() const { return _showingBanner; }
  bool showingMRec() const { return _showingMRec; }
  int64_t lastBannerTappedAt() const { return _lastBannerTappedAt; }
  int64_t lastMRecTappedAt() const { return _lastMRecTappedAt; }

  // Forgets that Init ran and the current rewarded placement, as in a fresh process. Tests
  // and tools only.
  static void ResetProcessState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Forwards one format's events to the handlers below.
  class FullscreenEvents;
  // A bid that waits for an answer (numbers are never reused) and the wait's end.
  struct PendingBid {
    uint64_t number = 0;
    Engine::RoutineHandle wait;
  };

  // start-up and focus
  void ReturnAfterAway();
  // Units that neither loaded nor wait for an answer are asked for again.
  void RequestUnloadedFulls();

  // Every routine starts and stops here: a detached instance has no scene to run them in,
  // so it starts none (and says so once).
  bool CanRunRoutines();
  Engine::RoutineHandle StartRoutine(Engine::Routine routine);
  void StopRoutine(Engine::RoutineHandle& handle);
  void StopRoutines();

  // bookkeeping (placement states)
  void RequestBookkeeping(const std::string& unit, const std::string& origin, bool fullscreen);
  // `format` picks the follow-up's breadcrumb.
  void ImpressionBookkeeping(const std::string& unit, Services::AdFormat format);
  void RegisterShouldShow(const std::string& unit);
  void SetState(const std::string& unit, const std::string& key, ParamValue value);
  void SetNotes(const std::string& unit, const Services::AdError& error);
  // The custom network's blocker placeholder, by the ad's network unit id.
  static bool IsCustomBlocker(const std::string& networkUnit);

  // showing
  // Steps shared by both show operations; false when the show must stop here.
  bool PassesShowChecks(const std::optional<std::string>& adId, bool allowShow);
  void AskToShow(Services::AdFormat format, const std::string& unit, const std::string& placement);
  // Shows the loaded rewarded unit when allowed, else asks for it; true when shown.
  bool ShowOrFetchRewarded(const std::string& unit, bool allowShow, const std::string& placement);
  void EndShow();  // fullPresenting false, watchdog stopped
  void StartShowWatchdog(bool displayed);
  // The ending of a failed show; its caller wrote the failure's first breadcrumb.
  void DisplayFailed(Services::AdFormat format, const std::string& unit, const Services::AdError& error);
  // An answer about a show the watchdog already ended.
  bool IsLateAnswer(Services::AdFormat format, const std::string& unit) const;
  void Fetch(Services::AdFormat format, const std::string& unit, const std::string& origin);
  void KeepRoutine(Engine::RoutineHandle handle);

  // loading
  void MarkLoadInFlight(const std::string& unit);
  void LoadInterstitial(const std::string& unit);
  // Asks for the unit's bid; false when no bounded wait for it can run (then no bid is asked).
  bool RequestBid(const std::string& unit, const std::string& slot);
  // A new bid's number and its running bounded wait; absent (and logged) when no wait can run.
  std::optional<PendingBid> StartBidWait(Services::AdFormat format, const std::string& unit);
  // Asks the header-bidding service (a video bid, or a banner bid for Banner); the answer goes
  // to BidAnswered while the helper lives.
  void AskBid(Services::AdFormat format, const std::string& unit, const std::string& slot, uint64_t bid);
  void BidAnswered(Services::AdFormat format, const std::string& unit, uint64_t bid, const std::string& name,
                   const std::string& value);
  // The bid's answer or its timeout, whichever comes first; later ones are dropped.
  void OnBidAnswer(const std::string& unit, uint64_t bid, const std::string& name, const std::string& value);
  void ScheduleRetry(const std::string& unit);
  void SubscribeHandlers(Services::AdFormat format);
  void EnsureLoadMaps();

  // the service's events (ZUBAdHelperCallbacks.cpp)
  void OnFullLoaded(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnFullLoadFailed(Services::AdFormat format, const std::string& unit, const Services::AdError& error);
  void OnFullDisplayed(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnFullDisplayFailed(Services::AdFormat format, const std::string& unit, const Services::AdError& error,
                           const Services::AdInfo& info);
  void OnFullClicked(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnFullHidden(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnRewardReceived(const std::string& unit, const Services::AdReward& reward, const Services::AdInfo& info);

  // banners and MRECs (ZUBAdHelperBanners.cpp, ZUBAdHelperMRecs.cpp)
  class AdViewEvents;  // forwards one ad-view format's events to the handlers below
  void FetchBanner(const std::string& unit, const std::string& origin);
  void FetchALBanner(const std::string& unit, const std::string& origin);
  void ResetBannerTimer();
  void StopAndKillBannerTimer();
  void StartAutoRefresh();
  void SubscribeAdViewHandlers(Services::AdFormat format);
  // The ads mode, the profile's gate and switches for the format, and a ready service.
  bool AdViewRequestAllowed(Services::AdFormat format) const;
  static bool AdViewsAllowedByProfile(Services::AdFormat format);
  // Bookkeeping, opportunity, the view destroyed and created again (its caller subscribes
  // the handlers).
  void BeginAdViewRequest(Services::AdFormat format, const std::string& unit, const std::string& origin);
  // Asks the banner's bid; false when none is asked (no header bidding, no slot, or no bounded
  // wait can run): then the banner shows at once.
  bool RequestBannerBidFor(const std::string& unit);
  // Forgets the pending bid: its answer will be dropped.
  void DiscardBannerBid();
  // The banner's bid answer (or its timeout): attaches it and shows the banner, once per bid.
  void OnBannerBidAnswer(const std::string& unit, uint64_t bid, const std::string& name, const std::string& value);
  void FetchALMRec(const std::string& unit, const std::string& origin);
  void OnAdViewLoaded(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnAdViewLoadFailed(Services::AdFormat format, const std::string& unit, const Services::AdError& error);
  void OnAdViewClicked(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnAdViewRevenuePaid(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnAdViewExpanded(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  void OnAdViewCollapsed(Services::AdFormat format, const std::string& unit, const Services::AdInfo& info);
  Engine::Routine BannerTimer();

  // timed routines (parameters by value: they outlive the caller's frame)
  Engine::Routine RetryLoadAfterDelay(std::string unit);
  Engine::Routine DelayedImpressionEvent(std::string unit, float delay, int crumb);
  Engine::Routine ShowWatchdog(std::string unit, float seconds);
  // The bounded wait of an interstitial's or the banner's bid.
  Engine::Routine BidTimeout(Services::AdFormat format, std::string unit, uint64_t bid);

  std::optional<std::map<std::string, int32_t>> _fullLoadFailCount;
  std::optional<std::map<std::string, int64_t>> _fullLoadTimes;
  std::vector<std::string> _maxFullIdsWithAnApsAdRequest;
  int64_t _lastFullRefreshCheck = 0;
  int64_t _lastOnResumeImpTimestamp = 0;
  std::optional<Services::AdInfo> _onResumeAdInfo;
  int64_t _lastNonRewardedFullImpTimestamp = 0;
  // The show in progress (for the watchdog): its unit and format.
  std::optional<std::string> _presentingUnit;
  Services::AdFormat _presentingFormat = Services::AdFormat::Interstitial;
  bool _presentingDisplayed = false;
  std::vector<Engine::RoutineHandle> _routines;
  Engine::RoutineHandle _watchdog;
  // A show the watchdog ended; its late answers change no show state.
  std::optional<std::string> _timedOutUnit;
  Services::AdFormat _timedOutFormat = Services::AdFormat::Interstitial;
  // Units asked of the services (bid or load) that have not answered yet.
  std::vector<std::string> _loadsInFlight;
  // Unit -> its bid that waits for an answer.
  std::map<std::string, PendingBid> _pendingBids;
  uint64_t _lastBid = 0;
  // Bid answers come in a later frame; they reach the helper only while it lives.
  std::shared_ptr<char> _alive = std::make_shared<char>(0);
  // Shared() outside any scene: no scene object to run routines on.
  bool _detached = false;
  bool _warnedDetached = false;
  // banners and MRECs
  Engine::RoutineHandle _bannerTimer;
  int64_t _lastBannerTappedAt = 0;
  int64_t _lastMRecTappedAt = 0;
  // The banner's pending header-bidding request (its number; 0: none) and the wait for it.
  uint64_t _apsBannerAdRequest = 0;
  Engine::RoutineHandle _apsBannerWait;
  bool _enableAutoRefresh = false;
  bool _showingBanner = false;
  bool _showingMRec = false;
  std::unique_ptr<Services::AdViewListener> _bannerEvents;
  std::unique_ptr<Services::AdViewListener> _mrecEvents;
  std::unique_ptr<Services::FullscreenAdListener> _interstitialEvents;
  std::unique_ptr<Services::FullscreenAdListener> _rewardedEvents;

  static inline ZUBAdHelper* _shared = nullptr;
  static inline bool _isInitialized = false;
  static inline std::optional<std::string> _currentRewardedAdPlacement;
};

}  // namespace ZUB::Helpers
