// Interstitials and rewarded ads: fetching, prefetching, refreshing stale ads, showing, and
// the app-open interstitial's rules.
#include "engine/platform/Log.h"
#include "services/Ads/HeaderBiddingService.h"
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

// --- fetching

void ZUBAdHelper::EnsureLoadMaps() {
  if (!_fullLoadFailCount) _fullLoadFailCount.emplace();
  if (!_fullLoadTimes) _fullLoadTimes.emplace();
}

void ZUBAdHelper::Fetch(AdFormat format, const std::string& unit, const std::string& origin) {
  if (format == AdFormat::Interstitial)
    FetchALInterstitial(unit, origin);
  else
    FetchALRewarded(unit, origin);
}

void ZUBAdHelper::FetchALInterstitial(const std::string& alAdUnitId, const std::string& origin) {
  Crumb(43);
  if (AdsForcedOff() || (!AdGateSatisfied() && !AlwaysShowAds()) || !mediatorInitialized) return;
  Services::AdMediation().SetTargetingKeywords(ZUBUtilities::GetKeywords());
  Crumb(44);
  ZUB_LOGC("AppLovin fetchALInterstitial for " + alAdUnitId);
  if (IsOnResumeUnit(alAdUnitId)) _onResumeAdInfo.reset();
  RequestBookkeeping(alAdUnitId, origin, true);
  Crumb(45);
  Crumb(46);
  SubscribeInterstitialHandlers();
  Crumb(47);
  EnsureLoadMaps();
  if (!Contains(_loadsInFlight, alAdUnitId)) _loadsInFlight.push_back(alAdUnitId);

  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  const AdUnitDictionary slots = profile ? profile->apsIdFromALId() : AdUnitDictionary{};
  const std::optional<std::string>* slot = slots.Find(alAdUnitId);
  if (slot && *slot && profile->USE_APS()) {
    Crumb(48);
    if (!Contains(_maxFullIdsWithAnApsAdRequest, alAdUnitId)) {
      _maxFullIdsWithAnApsAdRequest.push_back(alAdUnitId);
      const std::string unit = alAdUnitId;
      // The answer comes in a later frame: the helper may be gone by then.
      Services::HeaderBidding().RequestVideoBid(
          **slot, APS_VIDEO_WIDTH, APS_VIDEO_HEIGHT,
          [unit](const Services::BidResponse& response) {
            if (!_shared) return;
            ZUB_LOGC("AppLovin Interstitial APS onSuccess for " + unit);
            Services::AdMediation().SetLocalExtraParameter(AdFormat::Interstitial, unit, "amazon_ad_response",
                                                           response.text);
            _shared->LoadInterstitial(unit);
          },
          [unit](const Services::BidError& error) {
            if (!_shared) return;
            ZUB_LOGC("AppLovin Interstitial APS onFailure for " + unit + " with message: " + error.message);
            Services::AdMediation().SetLocalExtraParameter(AdFormat::Interstitial, unit, "amazon_ad_error",
                                                           error.code + ": " + error.message);
            _shared->LoadInterstitial(unit);
          });
    } else {
      LoadInterstitial(alAdUnitId);
    }
  } else {
    LoadInterstitial(alAdUnitId);
  }
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "full");
  Crumb(49);
}

void ZUBAdHelper::LoadInterstitial(const std::string& unit) {
  if (!Contains(_loadsInFlight, unit)) _loadsInFlight.push_back(unit);
  Services::AdMediation().LoadAd(AdFormat::Interstitial, unit);
}

void ZUBAdHelper::FetchALRewarded(const std::string& alAdUnitId, const std::string& origin) {
  if (AdsForcedOff() || !mediatorInitialized) return;
  ZUB_LOGC("AppLovin FetchALRewarded for " + alAdUnitId);
  RequestBookkeeping(alAdUnitId, origin, true);
  SubscribeRewardedHandlers();
  EnsureLoadMaps();
  if (!Contains(_loadsInFlight, alAdUnitId)) _loadsInFlight.push_back(alAdUnitId);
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
  _lastFullRefreshCheck = ZUBUtilities::NOW_MILLI();
  for (const std::string& unit : interstitials)
    if (!Contains(skipped, unit)) FetchALInterstitial(unit, "cold_launch_prefetch");
  Crumb(25);
  for (const std::string& unit : rewarded)
    if (!Contains(skipped, unit)) FetchALRewarded(unit, "cold_launch_prefetch");
}

void ZUBAdHelper::RefreshStaleFullsSkipCheck(bool skipCheck) {
  Crumb(204);
  ZUB_LOGC(std::string("RefreshStaleFullsSkipCheck(") + TrueFalse(skipCheck) + ")");
  if (AdsForcedOff() || (!AdGateSatisfied() && !AlwaysShowAds()) || _lastFullRefreshCheck == 0) return;
  Crumb(205);
  const int64_t now = ZUBUtilities::NOW_MILLI();
  if (!skipCheck && now - _lastFullRefreshCheck < STALE_CHECK_MIN_MS) return;
  Crumb(206);
  _lastFullRefreshCheck = now;
  Crumb(207);
  EnsureLoadMaps();
  const std::vector<std::string> interstitials = InterstitialUnits();
  std::vector<std::string> units = interstitials;
  for (const std::string& unit : RewardedUnits()) units.push_back(unit);
  const std::vector<std::string> skipped = SkippedUnits();
  for (const std::string& unit : units) {
    if (Contains(skipped, unit)) continue;
    Crumb(208);
    const auto loaded = _fullLoadTimes->find(unit);
    if (loaded == _fullLoadTimes->end()) continue;
    Crumb(209);
    const int64_t ageSeconds = (now - loaded->second) / 1000;
    const int64_t limit = IsOnResumeUnit(unit) ? ONRESUME_STALE_AGE_SECONDS : STALE_AGE_SECONDS;
    if (ageSeconds <= limit) continue;
    Crumb(210);
    _fullLoadTimes->erase(loaded);
    Fetch(Contains(interstitials, unit) ? AdFormat::Interstitial : AdFormat::Rewarded, unit, "refresh_stale");
  }
  Crumb(217);
}

// --- showing

bool ZUBAdHelper::PassesShowChecks(const std::optional<std::string>& adId, bool allowShow) {
  Crumb(27);
  ZUB_LOGC("ShowFull(adId: " + adId.value_or("") + ", allowShow: " + TrueFalse(allowShow) + ")");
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

bool ZUBAdHelper::ShowFull(const std::optional<std::string>& adId, bool allowShow) {
  if (!PassesShowChecks(adId, allowShow)) return false;
  const std::string& unit = *adId;
  Crumb(38);
  bool shown = false;
  auto& ads = Services::AdMediation();
  if (Contains(InterstitialUnits(), unit)) {
    if (ads.IsAdReady(AdFormat::Interstitial, unit)) {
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
  } else if (ads.IsAdReady(AdFormat::Rewarded, unit)) {
    if (allowShow) {
      AskToShow(AdFormat::Rewarded, unit, "");
      shown = true;
    }
  } else {
    FetchALRewarded(unit, "should_show_was_null_or_not_ready");
  }
  Crumb(42);
  if (shown) AdFillTracking::ZUBAdFillHelper::OnAdFill();
  return shown;
}

bool ZUBAdHelper::ShowRewardedAd(const std::optional<std::string>& adId, bool allowShow, const std::string& placement) {
  if (!PassesShowChecks(adId, allowShow)) return false;
  const std::string& unit = *adId;
  _currentRewardedAdPlacement = placement;
  bool shown = false;
  if (Services::AdMediation().IsAdReady(AdFormat::Rewarded, unit)) {
    if (allowShow) {
      AskToShow(AdFormat::Rewarded, unit, placement);
      shown = true;
    }
  } else {
    FetchALRewarded(unit, "should_show_was_null_or_not_ready");
  }
  Crumb(42);
  if (shown) AdFillTracking::ZUBAdFillHelper::OnAdFill();
  return shown;
}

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
  if (ZUBAnalytics::Shared().Data.cLTSeshCount < 2) return false;
  Crumb(185);
  if (fullPresenting) return false;
  Crumb(186);
  if (TermsPending()) return false;
  Crumb(187);
  if (ConsentFormMayShow()) return false;
  Crumb(188);
  if (_onResumeAdInfo && _onResumeAdInfo->networkName == "ZUBCustomAds") return true;
  Crumb(189);
  if (!profile->AdGateSatisfied() && !AlwaysShowAds()) return false;
  Crumb(190);
  if (!alIntstlId || alIntstlId->empty() || !Services::AdMediation().IsAdReady(AdFormat::Interstitial, *alIntstlId) ||
      !profile->ShowThisOnResumeFull(nullptr, alIntstlId))
    return false;
  Crumb(191);
  if (_lastOnResumeImpTimestamp != 0 && ZUBUtilities::NOW_MILLI() - _lastOnResumeImpTimestamp <= ONRESUME_MIN_GAP_MS)
    return false;
  Crumb(192);
  return true;
}

void ZUBAdHelper::OnResumeJustLoadedCheckAndShow() {
  Crumb(193);
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  const Decimal active = lifecycle ? lifecycle->secSinceActive() : Decimal(0);
  ZUB_LOGC("Interstitials - OnResumeJustLoadedCheckAndShow Load time: " + DecimalToText(active));
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !(active < Decimal(static_cast<double>(profile->MAX_ONRESUME_LOAD_TIME())))) return;
  Crumb(194);
  Crumb(195);
  const std::optional<std::string> unit = OnResumeUnit();
  if (!unit || !Services::AdMediation().IsAdReady(AdFormat::Interstitial, *unit) || !AllowThisOnResumeToShow(unit))
    return;
  Crumb(196);
  RegisterShouldShow(*unit);
  AskToShow(AdFormat::Interstitial, *unit, "");
  Crumb(197);
}

}  // namespace ZUB::Helpers
