/*
 * Holds the core of the ad helper: its lifetime, start-up, reaction to focus changes, routine
 * handling and the state of the show in progress. A show starts in AskToShow, which records the
 * unit and arms a watchdog before calling the service, and EndShow clears that record. Focus loss
 * stops the routines but keeps the show and bid records, and focus gain uses those records to
 * start the missing waits again.
 */
#include "zub-sdk/Helpers/ZUBAdHelper.h"

#include <algorithm>
#include <array>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {

using ZUB::Saving::ZUBSave;
using namespace AdHelperDetail;
using Services::AdFormat;

ZUBAdHelper& ZUBAdHelper::Shared() {
  ZUBAdHelper& helper = SharedOnLifecycleObject(_shared, "ZUBAdHelper", "ads run without timed routines");
  // Only the instance made outside any scene is not the shared one.
  if (&helper != _shared) helper._detached = true;
  return helper;
}

ZUBAdHelper::~ZUBAdHelper() {
  // The service must not call listeners that die with this instance.
  if (_interstitialEvents) Services::AdMediation().SetListener(AdFormat::Interstitial, nullptr);
  if (_rewardedEvents) Services::AdMediation().SetListener(AdFormat::Rewarded, nullptr);
  if (_bannerEvents) Services::AdMediation().SetAdViewListener(AdFormat::Banner, nullptr);
  if (_mrecEvents) Services::AdMediation().SetAdViewListener(AdFormat::MRec, nullptr);
  // The comparison keeps a detached or second instance from clearing the pointer to the live one.
  // OnDestroy does the same, so whichever runs first clears it.
  if (_shared == this) _shared = nullptr;
}

void ZUBAdHelper::Awake() {
  // The first instance to wake stays the shared one; a later one does not replace it.
  if (!_shared) _shared = this;
}

void ZUBAdHelper::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

void ZUBAdHelper::ResetProcessState() {
  _isInitialized = false;
  _currentRewardedAdPlacement.reset();
}

void ZUBAdHelper::Init() {
  // The flag is static, so a helper created later in the same process also returns here, unless
  // ResetProcessState ran in between.
  if (_isInitialized) return;
  ZUB_LOGC("Init");
  anyBannerLoadedInSession = false;
  anyMRecLoadedInSession = false;
  mediator = "NOT_SET";
  fullPresenting = false;
  _presentingUnit.reset();
  _presentingDisplayed = false;
  _timedOutUnit.reset();
  mediatorInitialized = false;
  _lastNonRewardedFullImpTimestamp = 0;
  adPlacementStates = {};
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) {
    for (const auto& [unit, skeleton] : profile->CreateAdPlacementStatesSkeleton()) {
      // The state starts as a copy of the skeleton. Set replaces a value in place, so a skeleton
      // that already holds one of these keys keeps its position but loses its value.
      ParamDict state = skeleton;
      state.Set("cState", std::string("never_requested"));
      state.Set("cNotes", std::string("none"));
      state.Set("cReqOrigin", std::string("never_requested"));
      state.Set("cNetworkAdUnitId", std::string("none"));
      state.Set("cReqAttemptSinceLastImp", int32_t{-1});
      for (const char* key : {"_lastReqMillis", "_lastPostImpFirstAttemptMillis",
                              "_lastPostShouldShowFirstAttemptMillis", "_lastImpStartMillis"})
        state.Set(key, int64_t{-1});
      state.Set("_justRegisteredImpression", true);
      state.Set("_justRegisteredShouldShow", true);
      adPlacementStates.Set(unit, std::move(state));
    }
  } else {
    Engine::Log::Warning("[ZUBAdHelper] - Init without an app profile: no placement states");
  }
  _maxFullIdsWithAnApsAdRequest.clear();
  _loadsInFlight.clear();
  _pendingBids.clear();
  _warnedDetached = false;
  _isInitialized = true;
}

void ZUBAdHelper::FinishMediatorInitAndStartup() {
  Crumb(178);
  // Creating the maps also marks that start-up came this far: RequestUnloadedFulls does nothing
  // while the load times are absent. A repeated call replaces both maps with empty ones.
  _fullLoadFailCount.emplace();
  _fullLoadTimes.emplace();
  Crumb(180);
  PrefetchAllFulls();
  Crumb(181);
  if (ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) {
    Crumb(182);
    profile->MediatorInitAndStartupFinished();
  }
  Crumb(183);
}

// --- focus

void ZUBAdHelper::HandleOnApplicationFocusTrue() {
  Crumb(1);
  const int64_t now = ZUBUtilities::NOW_MILLI();
  const int64_t lastFocusFalse = ZUBAnalytics::Shared().Data.latestFocusFalseTimestamp;
  // The focus loss stopped the wait of the banner's bid: the return's request asks a fresh
  // one, and a refused request must not be shown by the old bid's answer.
  DiscardBannerBid();
  if (mediatorInitialized) {
    if (!_showingMRec) RestartBanners(true);
    Engine::Log::Info("Application Focus");
    Crumb(18);
  }
  // The watchdog of a show still open was stopped with the focus loss.
  if (_presentingUnit) StartShowWatchdog(_presentingDisplayed);
  // So were the waits for bids: a bid that never answers must not hold its unit back.
  for (auto& [unit, pending] : _pendingBids)
    if (!pending.wait.IsRunning()) pending.wait = StartRoutine(BidTimeout(AdFormat::Interstitial, unit, pending.number));
  // Zero means no focus loss was recorded, so it must not count as a long absence. Being away for
  // 15000 ms qualifies, 14999 ms does not. The request for unloaded units below runs after short
  // absences too.
  if (lastFocusFalse != 0 && now - lastFocusFalse >= ONRESUME_MIN_AWAY_MS) ReturnAfterAway();
  RequestUnloadedFulls();
}

void ZUBAdHelper::ReturnAfterAway() {
  Crumb(2);
  ZUB_LOGC("HandleOnApplicationFocusTrue()");
  anyBannerLoadedInSession = false;
  anyMRecLoadedInSession = false;
  Crumb(3);
  // A profile may give no app-open unit or an empty one; both skip the show and the fetch, while
  // the stale check below still runs.
  if (const std::optional<std::string> unit = OnResumeUnit(); unit && !unit->empty()) {
    if (Services::AdMediation().IsAdReady(AdFormat::Interstitial, *unit)) {
      Crumb(4);
      if (AllowThisOnResumeToShow(unit)) {
        Crumb(5);
        // The opportunity is recorded before the show is asked for, so the bookkeeping is in place
        // when the service answers.
        RegisterShouldShow(*unit);
        Crumb(6);
        AskToShow(AdFormat::Interstitial, *unit, "");
        Crumb(7);
      }
    } else {
      Crumb(8);
      FetchALInterstitial(*unit, "on_start");
    }
  }
  Crumb(16);
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  // Without a lifecycle object the launch counts as not the first, so the stale check still runs.
  if (!(lifecycle && lifecycle->isFirstLaunch())) RefreshStaleFullsSkipCheck(false);
  Crumb(17);
}

void ZUBAdHelper::RequestUnloadedFulls() {
  // Units with a load time are taken as loaded and those in flight still await an answer, so
  // asking for either again would duplicate a request.
  if (!mediatorInitialized || AdsForcedOff() || !_fullLoadTimes) return;
  for (const auto& [unit, format] : KeptFullscreenUnits())
    if (!_fullLoadTimes->count(unit) && !Contains(_loadsInFlight, unit)) Fetch(format, unit, "failed_to_load");
}

void ZUBAdHelper::HandleOnApplicationFocusFalse() {
  Crumb(19);
  StopAndKillBannerTimer();
  Crumb(20);
  StopRoutines();
  Crumb(21);
}

// --- routines

bool ZUBAdHelper::CanRunRoutines() {
  if (!_detached) return true;
  if (!_warnedDetached) Engine::Log::Warning("[ZUBAdHelper] - no scene object: timed routines are skipped");
  _warnedDetached = true;
  return false;
}

Engine::RoutineHandle ZUBAdHelper::StartRoutine(Engine::Routine routine) {
  // A detached instance gets an empty handle, which reads as not running; callers can test that
  // instead of asking whether they are detached.
  return CanRunRoutines() ? StartCoroutine(std::move(routine)) : Engine::RoutineHandle{};
}

void ZUBAdHelper::StopRoutine(Engine::RoutineHandle& handle) {
  if (handle.IsRunning() && CanRunRoutines()) StopCoroutine(handle);
  // The handle is emptied even when nothing was stopped, so it never keeps pointing at an ended
  // routine.
  handle = {};
}

void ZUBAdHelper::StopRoutines() {
  if (CanRunRoutines()) StopAllCoroutines();
  _routines.clear();
  _watchdog = {};
  // The bid entries stay and lose just their handles. HandleOnApplicationFocusTrue finds them not
  // running and starts a new wait under the same bid number, so an answer to the original request
  // still matches.
  for (auto& [unit, pending] : _pendingBids) pending.wait = {};
  _bannerTimer = {};
  _apsBannerWait = {};
}

size_t ZUBAdHelper::RunningRoutineCount() const {
  size_t running = _watchdog.IsRunning() ? 1 : 0;
  for (const Engine::RoutineHandle& routine : _routines)
    if (routine.IsRunning()) ++running;
  for (const auto& [unit, pending] : _pendingBids)
    if (pending.wait.IsRunning()) ++running;
  for (const Engine::RoutineHandle* routine : {&_bannerTimer, &_apsBannerWait})
    if (routine->IsRunning()) ++running;
  return running;
}

void ZUBAdHelper::KeepRoutine(Engine::RoutineHandle handle) {
  // Finished routines are dropped at each insertion, which keeps the list from growing for the
  // whole run.
  std::erase_if(_routines, [](const Engine::RoutineHandle& routine) { return !routine.IsRunning(); });
  if (handle.IsRunning()) _routines.push_back(std::move(handle));
}

// --- incentivised sources

namespace {

std::string SavedUpper(const std::string& key) {
  // The fallback text contains none of the words searched for, so an attribution value that was
  // never saved does not match.
  std::string value = ZUBSave::LoadString(key, "zub-null");
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return value;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> needles) {
  // A substring match is enough, so a word inside a longer campaign name counts. The needles must
  // be upper case, as SavedUpper returns its text that way.
  return std::any_of(needles.begin(), needles.end(),
                     [&](const char* needle) { return text.find(needle) != std::string::npos; });
}

bool IncentMediaSource() {
  return ContainsAny(SavedUpper("AF_Attr-mediaSource"), {"ADACTION", "TAPJOY", "ENGAGEREWARDS", "INBOXDOLLAR", "ADJOE"});
}

bool IncentText(const std::string& key) { return ContainsAny(SavedUpper(key), {"REWARDED", "INCENT"}); }

}  // namespace

bool ZUBAdHelper::AlwaysShowAds() {
  return IncentMediaSource() || IncentText("AF_Attr-campaign") || IncentText("AF_Attr-sub5");
}

// Shares the media source test with AlwaysShowAds but looks at a different saved field, so the two
// can disagree for the same player.
bool ZUBAdHelper::IsIncent() { return IncentMediaSource() || IncentText("AF_Attr-sub1"); }

// --- ids

std::string ZUBAdHelper::NetworkAdUnitIdFromMaxAdInfo(const Services::AdInfo& adInfo) const {
  Crumb(165);
  std::string network = adInfo.networkName;
  std::transform(network.begin(), network.end(), network.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The tests run in order and the first match decides. This one and the next search the
  // lower-cased name, while the custom network's test below is case-sensitive on the original
  // name.
  if (network.find("amazon_marketplace") != std::string::npos) {
    const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
    const AdUnitDictionary slots = profile ? profile->apsIdFromALId() : AdUnitDictionary{};
    const std::optional<std::string>* slot = slots.Find(adInfo.adUnitIdentifier);
    // Two checks are needed: the unit may be missing from the dictionary, or be listed with an
    // absent slot. Either way the placement is used.
    if (slot && *slot) return **slot;
    // A bid won on a unit without a slot of its own: the network's placement still names it.
    return adInfo.networkPlacement;
  }
  if (network.find("applovin") != std::string::npos) return adInfo.adUnitIdentifier;
  if (adInfo.networkName.find("ZUBCustomAds") != std::string::npos)
    return "ZUBAppLovinCustomAd-" + adInfo.format + "-" + adInfo.networkPlacement;
  return adInfo.networkPlacement;
}

double ZUBAdHelper::SecSinceLastNonRewardedFullImp() const {
  // The cast comes before the division, so fractions survive: 1500 ms gives 1.5. Until an
  // impression is recorded the timestamp is 0 and the result is simply the current time in
  // seconds.
  return static_cast<double>(ZUBUtilities::NOW_MILLI() - _lastNonRewardedFullImpTimestamp) / 1000.0;
}

// --- timed routines

Engine::Routine ZUBAdHelper::DelayedImpressionEvent(std::string unit, float delay, int crumb) {
  co_await Engine::WaitForSecondsRealtime(delay);
  Crumb(crumb);
  ZUBAdalytics::Shared().SendAdStateEvent("cAdDidShow2Sec", unit);
}

void ZUBAdHelper::StartShowWatchdog(bool displayed) {
  // Stopping the old wait first keeps one watchdog at a time. The new one runs its full length: a
  // displayed ad gets 300 s again after a focus return, however long it was open before.
  StopRoutine(_watchdog);
  if (!_presentingUnit) return;
  _watchdog = StartRoutine(
      ShowWatchdog(*_presentingUnit, displayed ? SHOW_CLOSE_TIMEOUT_SECONDS : SHOW_ANSWER_TIMEOUT_SECONDS));
}

Engine::Routine ZUBAdHelper::ShowWatchdog(std::string unit, float seconds) {
  co_await Engine::WaitForSecondsRealtime(seconds);
  // The show may have ended, or another unit's may have begun, during the wait. An absent unit
  // also compares as different, so both cases leave here.
  if (_presentingUnit != unit) co_return;
  FormatCrumb(_presentingFormat, 61);
  Engine::Log::Warning("[ZUBAdHelper] - the show of " + unit + " had no answer for " +
                       std::to_string(static_cast<int>(seconds)) + " s: ended as failed");
  const AdFormat format = _presentingFormat;
  // The timed-out show is noted before the failure path runs, so that IsLateAnswer already
  // recognises answers that arrive from then on. Unit and format are local copies, which stay
  // valid when the show state is cleared.
  _timedOutUnit = unit;
  _timedOutFormat = format;
  DisplayFailed(format, unit, Services::AdError{"TIMEOUT", "no answer from the ad service"});
}

void ZUBAdHelper::AskToShow(AdFormat format, const std::string& unit, const std::string& placement) {
  // The whole show state is set before ShowAd, so an answer given from inside that call would find
  // the show on record.
  fullPresenting = true;
  _presentingUnit = unit;
  _presentingFormat = format;
  _presentingDisplayed = false;
  // A new show of the unit makes its answers current again.
  if (_timedOutUnit == unit && _timedOutFormat == format) _timedOutUnit.reset();
  StartShowWatchdog(false);
  Services::AdMediation().ShowAd(format, unit, placement, placement);
}

void ZUBAdHelper::EndShow() {
  // The timed-out unit is deliberately not cleared here: it must outlast the show for late answers
  // to be recognised.
  fullPresenting = false;
  _presentingUnit.reset();
  _presentingDisplayed = false;
  StopRoutine(_watchdog);
}

bool ZUBAdHelper::IsLateAnswer(AdFormat format, const std::string& unit) const {
  // Both parts must match. One timed-out show is remembered at a time, so a later timeout replaces
  // it, and a new show of the same unit and format clears it in AskToShow.
  return _timedOutUnit == unit && _timedOutFormat == format;
}

}  // namespace ZUB::Helpers
