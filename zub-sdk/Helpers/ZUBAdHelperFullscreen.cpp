// Interstitials and rewarded ads: fetching (with the header bid of a unit's first load),
// prefetching, refreshing stale ads, showing, and the app-open interstitial's rules.
#include <memory>

#include "engine/platform/Log.h"
#include "services/Ads/HeaderBiddingService.h"
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

// --- fetching

void ZUBAdHelper::EnsureLoadMaps() {
  // Each map is created on first need and kept afterwards, so calling this again never clears
  // counts or times.
  if (!_fullLoadFailCount) _fullLoadFailCount.emplace();
  if (!_fullLoadTimes) _fullLoadTimes.emplace();
}

void ZUBAdHelper::Fetch(AdFormat format, const std::string& unit, const std::string& origin) {
  if (format == AdFormat::Interstitial)
    FetchALInterstitial(unit, origin);
  else
    FetchALRewarded(unit, origin);
}

// Starts a load in one of two ways: directly, or after a header bid, in which case OnBidAnswer
// calls LoadInterstitial later. Either way the unit is recorded as requested before this returns.
void ZUBAdHelper::FetchALInterstitial(const std::string& alAdUnitId, const std::string& origin) {
  Crumb(43);
  // A refused fetch returns before any bookkeeping, so the unit is not marked as in flight and
  // nothing here tries again.
  if (AdsForcedOff() || !AdGateOrIncentivised() || !mediatorInitialized) return;
  Services::AdMediation().SetTargetingKeywords(ZUBUtilities::GetKeywords());
  Crumb(44);
  ZUB_LOGC("AppLovin fetchALInterstitial for " + alAdUnitId);
  // AllowThisOnResumeToShow can say yes from this info alone, so that of the previous ad must not
  // survive into a new request.
  if (IsOnResumeUnit(alAdUnitId)) _onResumeAdInfo.reset();
  RequestBookkeeping(alAdUnitId, origin, true);
  Crumb(45);
  Crumb(46);
  SubscribeHandlers(AdFormat::Interstitial);
  Crumb(47);
  EnsureLoadMaps();
  // Marked before the bid starts, so the unit also counts as loading while it waits.
  // LoadInterstitial marks it again, which changes nothing because MarkLoadInFlight refuses
  // duplicates.
  MarkLoadInFlight(alAdUnitId);

  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  const AdUnitDictionary slots = profile ? profile->apsIdFromALId() : AdUnitDictionary{};
  const std::optional<std::string>* slot = slots.Find(alAdUnitId);
  // The unit may be missing from the dictionary, or present with no slot, so both levels are
  // tested before the slot is read. Without a profile the dictionary is empty, and the test stops
  // before profile is dereferenced.
  const bool bids = slot && *slot && profile->USE_APS();
  if (bids) Crumb(48);
  // Only a unit's first load of the run waits for a bid.
  if (!bids || Contains(_maxFullIdsWithAnApsAdRequest, alAdUnitId) || !RequestBid(alAdUnitId, **slot))
    LoadInterstitial(alAdUnitId);
  // Logged when the fetch is made, even if the load itself still waits for a bid.
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "full");
  Crumb(49);
}

void ZUBAdHelper::MarkLoadInFlight(const std::string& unit) {
  if (!Contains(_loadsInFlight, unit)) _loadsInFlight.push_back(unit);
}

void ZUBAdHelper::LoadInterstitial(const std::string& unit) {
  MarkLoadInFlight(unit);
  Services::AdMediation().LoadAd(AdFormat::Interstitial, unit);
}

// --- header bidding

namespace {
const char* BidLabel(AdFormat format) { return format == AdFormat::Banner ? "Banner" : "Interstitial"; }
}  // namespace

std::optional<ZUBAdHelper::PendingBid> ZUBAdHelper::StartBidWait(AdFormat format, const std::string& unit) {
  // Each wait gets a fresh number, which lets OnBidAnswer tell the current wait from an earlier
  // one for the same unit.
  const uint64_t bid = ++_lastBid;
  Engine::RoutineHandle wait = StartRoutine(BidTimeout(format, unit, bid));
  // The timeout is what guarantees an end to the wait. If it cannot run, a service that never
  // answers would hold the load back for good, so no bid is asked at all.
  if (!wait.IsRunning()) {
    ZUB_LOGC(std::string("AppLovin ") + BidLabel(format) + " APS skipped for " + unit + ": its wait cannot run");
    return std::nullopt;
  }
  return PendingBid{bid, std::move(wait)};
}

bool ZUBAdHelper::RequestBid(const std::string& unit, const std::string& slot) {
  std::optional<PendingBid> pending = StartBidWait(AdFormat::Interstitial, unit);
  // False makes the caller load at once. The unit is not yet listed as asked, so a later fetch may
  // try for a bid again.
  if (!pending) return false;
  const uint64_t bid = pending->number;
  // Never removed here, whatever the bid brings: later fetches of this unit load directly.
  _maxFullIdsWithAnApsAdRequest.push_back(unit);
  // Must be in place before AskBid, since an answer that finds no entry is dropped and would not
  // lead to a load.
  _pendingBids[unit] = std::move(*pending);
  AskBid(AdFormat::Interstitial, unit, slot, bid);
  return true;
}

void ZUBAdHelper::AskBid(AdFormat format, const std::string& unit, const std::string& slot, uint64_t bid) {
  // The answer comes in a later frame: the helper may be gone by then.
  const std::weak_ptr<char> alive = _alive;
  auto onSuccess = [this, alive, format, unit, bid](const Services::BidResponse& response) {
    // Tested before anything else in the callback, because the log label aside, the work below
    // goes through this.
    if (alive.expired()) return;
    ZUB_LOGC(std::string("AppLovin ") + BidLabel(format) + " APS onSuccess for " + unit);
    BidAnswered(format, unit, bid, "amazon_ad_response", response.text);
  };
  auto onFailure = [this, alive, format, unit, bid](const Services::BidError& error) {
    if (alive.expired()) return;
    ZUB_LOGC(std::string("AppLovin ") + BidLabel(format) + " APS onFailure for " + unit + " with message: " + error.message);
    BidAnswered(format, unit, bid, "amazon_ad_error", error.code + ": " + error.message);
  };
  if (format == AdFormat::Banner)
    Services::HeaderBidding().RequestBannerBid(slot, APS_BANNER_WIDTH, APS_BANNER_HEIGHT, std::move(onSuccess),
                                               std::move(onFailure));
  else
    Services::HeaderBidding().RequestVideoBid(slot, APS_VIDEO_WIDTH, APS_VIDEO_HEIGHT, std::move(onSuccess),
                                              std::move(onFailure));
}

void ZUBAdHelper::BidAnswered(AdFormat format, const std::string& unit, uint64_t bid, const std::string& name,
                              const std::string& value) {
  if (format == AdFormat::Banner)
    OnBannerBidAnswer(unit, bid, name, value);
  else
    OnBidAnswer(unit, bid, name, value);
}

// Feeds the timeout into the same path as a real answer, with the same bid number, so whichever
// comes first wins and the load goes ahead either way.
Engine::Routine ZUBAdHelper::BidTimeout(AdFormat format, std::string unit, uint64_t bid) {
  co_await Engine::WaitForSecondsRealtime(APS_BID_TIMEOUT_SECONDS);
  ZUB_LOGC(std::string("AppLovin ") + BidLabel(format) + " APS timeout for " + unit);
  BidAnswered(format, unit, bid, "amazon_ad_error",
              "TIMEOUT: no answer within " + std::to_string(static_cast<int>(APS_BID_TIMEOUT_SECONDS)) + " s");
}

void ZUBAdHelper::OnBidAnswer(const std::string& unit, uint64_t bid, const std::string& name,
                              const std::string& value) {
  const auto pending = _pendingBids.find(unit);
  // Example: wait 7 times out, its entry is erased and the ad loads; when the service then answers
  // bid 7 there is no entry left, so no second load starts. The number check covers an entry that
  // belongs to a newer wait.
  if (pending == _pendingBids.end() || pending->second.number != bid) {
    ZUB_LOGC("AppLovin Interstitial APS answer for " + unit + " came after its wait: dropped");
    return;
  }
  // The handle lives inside the entry, so it is used before the erase.
  StopRoutine(pending->second.wait);
  _pendingBids.erase(pending);
  // Set before the load so that the request can carry it. An error is passed on as well as a
  // response.
  Services::AdMediation().SetLocalExtraParameter(AdFormat::Interstitial, unit, name, value);
  LoadInterstitial(unit);
}

// Takes no part in header bidding and always loads directly once past its checks.
void ZUBAdHelper::FetchALRewarded(const std::string& alAdUnitId, const std::string& origin) {
  // Unlike the interstitial fetch, this does not ask AdGateOrIncentivised: rewarded ads load even
  // when the ad gate is closed.
  if (AdsForcedOff() || !mediatorInitialized) return;
  ZUB_LOGC("AppLovin FetchALRewarded for " + alAdUnitId);
  RequestBookkeeping(alAdUnitId, origin, true);
  SubscribeHandlers(AdFormat::Rewarded);
  EnsureLoadMaps();
  MarkLoadInFlight(alAdUnitId);
  Services::AdMediation().LoadAd(AdFormat::Rewarded, alAdUnitId);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "rewarded");
}

void ZUBAdHelper::PrefetchAllFulls() {
  Crumb(22);
  if (AdsForcedOff()) return;
  ZUB_LOGC("PrefetchAllFulls()");
  Crumb(23);
  const std::vector<std::string> interstitials = InterstitialUnits();
  const std::vector<std::string> rewarded = RewardedUnits();
  const std::vector<std::string> skipped = SkippedUnits();
  Crumb(24);
  // A value other than 0 is what lets RefreshStaleFullsSkipCheck run at all, and it also starts
  // that method's minimum interval.
  _lastFullRefreshCheck = ZUBUtilities::NOW_MILLI();
  for (const std::string& unit : interstitials)
    if (!Contains(skipped, unit)) FetchALInterstitial(unit, "cold_launch_prefetch");
  Crumb(25);
  for (const std::string& unit : rewarded)
    if (!Contains(skipped, unit)) FetchALRewarded(unit, "cold_launch_prefetch");
}

void ZUBAdHelper::RefreshStaleFullsSkipCheck(bool skipCheck) {
  Crumb(204);
  ZUB_LOGC(std::string("RefreshStaleFullsSkipCheck(") + ZUBDebug::TrueFalse(skipCheck) + ")");
  if (AdsForcedOff() || !AdGateOrIncentivised() || _lastFullRefreshCheck == 0) return;
  Crumb(205);
  const int64_t now = ZUBUtilities::NOW_MILLI();
  // skipCheck lifts only this interval; the gates above still apply.
  if (!skipCheck && now - _lastFullRefreshCheck < STALE_CHECK_MIN_MS) return;
  Crumb(206);
  _lastFullRefreshCheck = now;
  Crumb(207);
  EnsureLoadMaps();
  // The loop walks a separate list of units, so erasing from _fullLoadTimes inside it does not
  // disturb the iteration.
  for (const auto& [unit, format] : KeptFullscreenUnits()) {
    Crumb(208);
    const auto loaded = _fullLoadTimes->find(unit);
    // No time means the unit has not loaded, its last load failed, or a refresh is already under
    // way.
    if (loaded == _fullLoadTimes->end()) continue;
    Crumb(209);
    // Whole seconds, rounded down: 59,999 ms counts as 59. Since an age equal to the limit is
    // still kept, an ad is replaced only once it is a full second past it.
    const int64_t ageSeconds = (now - loaded->second) / 1000;
    const int64_t limit = IsOnResumeUnit(unit) ? ONRESUME_STALE_AGE_SECONDS : STALE_AGE_SECONDS;
    if (ageSeconds <= limit) continue;
    Crumb(210);
    // Erased before the fetch so that the next pass does not ask again; OnFullLoaded writes the
    // new time.
    _fullLoadTimes->erase(loaded);
    Fetch(format, unit, "refresh_stale");
  }
  Crumb(217);
}

// --- showing

bool ZUBAdHelper::PassesShowChecks(const std::optional<std::string>& adId, bool allowShow) {
  Crumb(27);
  ZUB_LOGC("ShowFull(adId: " + adId.value_or("") + ", allowShow: " + ZUBDebug::TrueFalse(allowShow) + ")");
  // Refused before anything is recorded: an unknown id has no placement state to write.
  if (!adId || adId->empty()) {
    Crumb(30);
    ZUB_LOGC("Full Ad ID is null or empty!");
    return false;
  }
  if (!adPlacementStates.Contains(*adId)) {
    Crumb(30);
    ZUB_LOGC("Full Ad ID is not a known ad unit: " + *adId);
    return false;
  }
  // Recorded ahead of the mediator check, so the wish to show counts even when the show is then
  // refused.
  if (allowShow) {
    Crumb(28);
    RegisterShouldShow(*adId);
  }
  Crumb(29);
  Crumb(31);
  Crumb(37);
  if (mediator != "APPLOVIN") {
    ZUB_LOGC("Applovin ID specified but mediator is not Applovin!");
    return false;
  }
  return true;
}

// True means that the service was asked to show, not that the ad appeared; a display failure
// arrives later through the listener. With allowShow false nothing is shown, but an ad that is not
// ready is still fetched.
bool ZUBAdHelper::ShowFull(const std::optional<std::string>& adId, bool allowShow) {
  if (!PassesShowChecks(adId, allowShow)) return false;
  const std::string& unit = *adId;
  Crumb(38);
  bool shown = false;
  // A known unit outside the interstitial list is handled as a rewarded one.
  if (Contains(InterstitialUnits(), unit)) {
    if (Services::AdMediation().IsAdReady(AdFormat::Interstitial, unit)) {
      Crumb(39);
      if (allowShow) {
        Crumb(40);
        AskToShow(AdFormat::Interstitial, unit, "");
        shown = true;
      }
    } else {
      Crumb(41);
      FetchALInterstitial(unit, "should_show_was_null_or_not_ready");
    }
  } else {
    shown = ShowOrFetchRewarded(unit, allowShow, "");
  }
  Crumb(42);
  if (shown) AdFillTracking::ZUBAdFillHelper::OnAdFill();
  return shown;
}

bool ZUBAdHelper::ShowRewardedAd(const std::optional<std::string>& adId, bool allowShow, const std::string& placement) {
  if (!PassesShowChecks(adId, allowShow)) return false;
  const std::string& unit = *adId;
  // Written before readiness is known, so it changes even when no ad is shown.
  _currentRewardedAdPlacement = placement;
  const bool shown = ShowOrFetchRewarded(unit, allowShow, placement);
  Crumb(42);
  if (shown) AdFillTracking::ZUBAdFillHelper::OnAdFill();
  return shown;
}

bool ZUBAdHelper::ShowOrFetchRewarded(const std::string& unit, bool allowShow, const std::string& placement) {
  // Readiness comes before allowShow, so a call that may not show still gets a missing ad loading.
  if (!Services::AdMediation().IsAdReady(AdFormat::Rewarded, unit)) {
    FetchALRewarded(unit, "should_show_was_null_or_not_ready");
    return false;
  }
  if (!allowShow) return false;
  AskToShow(AdFormat::Rewarded, unit, placement);
  return true;
}

// A plain query: unlike ShowOrFetchRewarded, it does not start a load when the ad is missing.
bool ZUBAdHelper::IsRewardedReady(const std::optional<std::string>& adId) const {
  ZUB_LOGC("isRewardedReady(adId: " + adId.value_or("") + ")");
  if (mediator != "APPLOVIN") {
    ZUB_LOGC("Applovin ID specified but mediator is not Applovin!");
    return false;
  }
  if (!adId || adId->empty()) {
    ZUB_LOGC("Applovin Rewarded ID is null!");
    return false;
  }
  return Services::AdMediation().IsAdReady(AdFormat::Rewarded, *adId);
}

// --- the app-open interstitial

bool ZUBAdHelper::AllowThisOnResumeToShow(const std::optional<std::string>& alIntstlId) const {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !profile->SUPPORTS_ONRESUME_FULL() || AdsForcedOff()) return false;
  Crumb(184);
  // Counts of 0 and 1 are refused; 2 is the first that passes.
  if (ZUBAnalytics::Shared().Data.cLTSeshCount < 2) return false;
  Crumb(185);
  if (fullPresenting) return false;
  Crumb(186);
  // Nothing covers the terms notice or a consent form that may show.
  const bool legalStarted = ZUBLegal::HasShared();
  if (legalStarted && ZUBLegal::Shared().TermsAcceptancePending()) return false;
  Crumb(187);
  if (legalStarted && ZUBLegal::Shared().AllowConsentFormToShow()) return false;
  Crumb(188);
  // This yes skips the ad gate, the readiness test, the profile's rule and the minimum gap, so a
  // caller must check readiness itself.
  if (_onResumeAdInfo && _onResumeAdInfo->networkName == "ZUBCustomAds") return true;
  Crumb(189);
  if (!AdGateOrIncentivised()) return false;
  Crumb(190);
  // The order protects the dereference: the id is read only once it is known to be present and not
  // empty.
  if (!alIntstlId || alIntstlId->empty() || !Services::AdMediation().IsAdReady(AdFormat::Interstitial, *alIntstlId) ||
      !profile->ShowThisOnResumeFull(nullptr, alIntstlId))
    return false;
  Crumb(191);
  // 0 stands for no app-open impression yet and skips the gap. A gap exactly equal to the minimum
  // is still refused.
  if (_lastOnResumeImpTimestamp != 0 && ZUBUtilities::NOW_MILLI() - _lastOnResumeImpTimestamp <= ONRESUME_MIN_GAP_MS)
    return false;
  Crumb(192);
  return true;
}

void ZUBAdHelper::OnResumeJustLoadedCheckAndShow() {
  Crumb(193);
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  // Without a lifecycle the time counts as 0, so the ad passes the limit below whenever that limit
  // is above 0.
  const Decimal active = lifecycle ? lifecycle->secSinceActive() : Decimal(0);
  ZUB_LOGC("Interstitials - OnResumeJustLoadedCheckAndShow Load time: " + DecimalToText(active));
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  // Strictly less: with a limit of 5, an ad that arrives at 4.9 seconds may show and one at 5 may
  // not.
  if (!profile || !(active < Decimal(static_cast<double>(profile->MAX_ONRESUME_LOAD_TIME())))) return;
  Crumb(194);
  Crumb(195);
  const std::optional<std::string> unit = OnResumeUnit();
  if (!unit || !Services::AdMediation().IsAdReady(AdFormat::Interstitial, *unit) || !AllowThisOnResumeToShow(unit))
    return;
  Crumb(196);
  // This path does not go through ShowFull, so it must record the wish to show itself.
  RegisterShouldShow(*unit);
  AskToShow(AdFormat::Interstitial, *unit, "");
  Crumb(197);
}

}  // namespace ZUB::Helpers
