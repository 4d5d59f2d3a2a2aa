// The banner: its requests (with a header bid when the profile uses them), the two ways it is
// refreshed (the service's automatic refresh, or the banner timer until that is enabled),
// hiding, height and position.
#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

// Does nothing while an MREC is showing. Without `force` it acts until the first banner of the
// session has loaded; after that the refresh is trusted to bring new ones.
void ZUBAdHelper::RestartBanners(bool force) {
  if (_showingMRec) return;
  Crumb(105);
  const std::optional<std::string> unit = AdViewUnit(AdFormat::Banner, "RestartBanners");
  if (unit && (force || !anyBannerLoadedInSession)) {
    Crumb(106);
    Crumb(107);
    FetchBanner(*unit, std::string("restart_force_") + ZUBDebug::TrueFalse(force));
    Crumb(109);
    if (_enableAutoRefresh)
      StartAutoRefresh();
    else
      ResetBannerTimer();
  }
  Crumb(110);
}

// The gate for restarts and timer rounds alike. Breadcrumb 118 without a 119 after it means that
// the request was refused.
void ZUBAdHelper::FetchBanner(const std::string& unit, const std::string& origin) {
  Crumb(118);
  if (!AdViewRequestAllowed(AdFormat::Banner)) return;
  Crumb(119);
  ZUB_LOGC("FetchBanner for " + unit);
  FetchALBanner(unit, origin);
  Crumb(120);
}

// The view has to exist before its colour and parameters are set, so BeginAdViewRequest comes
// first. The listener is registered before the view is shown, so that its events find a receiver.
void ZUBAdHelper::FetchALBanner(const std::string& unit, const std::string& origin) {
  Crumb(121);
  ZUB_LOGC("AppLovin FetchALBanner for " + unit);
  BeginAdViewRequest(AdFormat::Banner, unit, origin);
  Services::AdMediationService& mediation = Services::AdMediation();
  mediation.SetAdViewBackgroundColor(AdFormat::Banner, unit, Services::AdViewColor{0, 0, 0, 0});
  SubscribeAdViewHandlers(AdFormat::Banner);
  mediation.SetExtraParameter("allow_pause_auto_refresh_immediately", "true");
  mediation.SetAdViewExtraParameter(AdFormat::Banner, unit, "allow_pause_auto_refresh_immediately", "true");
  // A newer request makes the older bid's answer meaningless.
  DiscardBannerBid();
  // True means that a bid is awaited and OnBannerBidAnswer will show the view. False means that no
  // answer will come, so the view has to be shown here or it would stay unseen.
  if (!RequestBannerBidFor(unit)) mediation.ShowAdView(AdFormat::Banner, unit);
  mediation.StartAdViewAutoRefresh(AdFormat::Banner, unit);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "banner");
  // Raised even when the view is still waiting for its bid, so listeners must not take it to mean
  // that a banner is visible.
  delBannerCreated.Invoke(unit, ParamDict{});
  Crumb(122);
}

// --- header bidding

bool ZUBAdHelper::RequestBannerBidFor(const std::string& unit) {
  // Each false return below means that no bid was started, which leaves showing the view to the
  // caller.
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !profile->USE_APS()) return false;
  // Kept in a local because `slot` points into it and is still read when the bid is asked for.
  const AdUnitDictionary slots = profile->apsIdFromALId();
  const std::optional<std::string>* slot = slots.Find(unit);
  // A unit that is not listed, one listed without a value and one with an empty value are treated
  // alike.
  if (!slot || !*slot || (*slot)->empty()) {
    Engine::Log::Warning("[ZUBAdHelper] - banner " + unit + " has no header-bidding slot: shown without a bid");
    return false;
  }
  std::optional<PendingBid> pending = StartBidWait(AdFormat::Banner, unit);
  if (!pending) return false;
  // The number is stored before the bid is asked for: an answer arriving at once would otherwise
  // be compared with 0 and dropped.
  _apsBannerAdRequest = pending->number;
  _apsBannerWait = std::move(pending->wait);
  AskBid(AdFormat::Banner, unit, **slot, _apsBannerAdRequest);
  return true;
}

// Zero stands for "no bid awaited", so a real bid must not carry the number 0. May be called when
// nothing is pending.
void ZUBAdHelper::DiscardBannerBid() {
  _apsBannerAdRequest = 0;
  StopRoutine(_apsBannerWait);
}

void ZUBAdHelper::OnBannerBidAnswer(const std::string& unit, uint64_t bid, const std::string& name,
                                    const std::string& value) {
  // If bid 3 was replaced by bid 4, the answer to 3 is dropped here. Once 4 is answered the number
  // returns to 0, so a second answer to 4 is dropped as well and the view is shown once per bid.
  if (bid != _apsBannerAdRequest) {
    ZUB_LOGC("AppLovin Banner APS answer for " + unit + " is not the current request's: dropped");
    return;
  }
  DiscardBannerBid();
  // The bid has to be attached before the view is shown, so that the service has it in time.
  Services::AdMediation().SetLocalExtraParameter(AdFormat::Banner, unit, name, value);
  Services::AdMediation().ShowAdView(AdFormat::Banner, unit);
}

// --- refresh

void ZUBAdHelper::EnableAutoRefresh() {
  Engine::Log::Info("APR22-EnableAutoRefresh");
  // From here on RestartBanners chooses the service's refresh over the banner timer.
  _enableAutoRefresh = true;
  StartAutoRefresh();
}

void ZUBAdHelper::StartAutoRefresh() {
  Engine::Log::Info("APR22-StartAutoRefresh");
  // The timer goes first, even when there is no unit, so that it does not request banners
  // alongside the service's own refresh.
  StopAndKillBannerTimer();
  if (const std::optional<std::string> unit = AdViewUnit(AdFormat::Banner, "StartAutoRefresh"))
    Services::AdMediation().StartAdViewAutoRefresh(AdFormat::Banner, *unit);
}

// Starts the wait anew from its full length. When ads are forced off or the profile refuses, it
// returns before touching a timer that may already be running.
void ZUBAdHelper::ResetBannerTimer() {
  Crumb(111);
  if (AdsForcedOff() || !AdViewsAllowedByProfile(AdFormat::Banner)) return;
  Crumb(112);
  StopRoutine(_bannerTimer);
  _bannerTimer = StartRoutine(BannerTimer());
  Crumb(113);
}

void ZUBAdHelper::StopAndKillBannerTimer() {
  Crumb(114);
  if (!_bannerTimer.IsRunning()) return;
  Crumb(115);
  StopRoutine(_bannerTimer);
}

// One round: wait, fetch, start the next round. The checks and the refresh time are read again
// each round, so a changed profile takes effect with the next one.
Engine::Routine ZUBAdHelper::BannerTimer() {
  if (_showingBanner && _enableAutoRefresh) co_return;
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) co_return;
  co_await Engine::WaitForSecondsRealtime(profile->BANNER_REFRESH_TIME());
  Crumb(116);
  if (const std::optional<std::string> unit = AdViewUnit(AdFormat::Banner, "the banner timer"))
    FetchBanner(*unit, "timer");
  // Reached even without a unit or when FetchBanner was refused, so the timer keeps trying. The
  // handle is replaced so that stopping the timer reaches the new round.
  _bannerTimer = StartRoutine(BannerTimer());
  Crumb(117);
}

// --- hiding, size, place

void ZUBAdHelper::HideBannerStopRefresh() {
  ZUB_LOGC("HideBannerStopRefresh");
  // A bid answered later would show the banner again.
  DiscardBannerBid();
  if (const std::optional<std::string> unit = AdViewUnit(AdFormat::Banner, "HideBannerStopRefresh")) {
    const std::optional<std::string>& tag = ZUBAnalytics::Shared().Data.zubTestTag;
    // The commas make this match a whole entry: ",ba01,x," matches, while ",ba012," and a bare
    // "ba01" do not. Tagged users have the view destroyed, others have it hidden.
    if (tag && tag->find(",ba01,") != std::string::npos)
      Services::AdMediation().DestroyAdView(AdFormat::Banner, *unit);
    else
      Services::AdMediation().HideAdView(AdFormat::Banner, *unit);
  }
  // Outside the unit check, because a timer left running would fetch and show a banner again.
  StopAndKillBannerTimer();
}

int ZUBAdHelper::GetBannerHeight() const {
  return Services::AdMediation().IsTablet() ? BANNER_HEIGHT_TABLET : BANNER_HEIGHT_PHONE;
}

// Moves the existing view to the position worked out now, without a new request.
void ZUBAdHelper::UpdateBannerPosition() {
  ZUB_LOGC("UpdateBannerPosition()");
  if (const std::optional<std::string> unit = AdViewUnit(AdFormat::Banner, "UpdateBannerPosition"))
    Services::AdMediation().UpdateAdViewPosition(AdFormat::Banner, *unit, AdViewPositionOf(AdFormat::Banner));
}

}  // namespace ZUB::Helpers
