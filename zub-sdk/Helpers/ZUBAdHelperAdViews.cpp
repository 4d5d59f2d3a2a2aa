// What banners and MRECs share: the gate of their requests, the start of a request and the
// service's ad-view events.
#include "engine/platform/Log.h"
#include "zub-helpers/Decimal.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

namespace {

bool IsBanner(AdFormat format) { return format == AdFormat::Banner; }

// The banner's breadcrumb `number` as its MREC twin writes it.
int ViewCrumb(AdFormat format, int number) { return IsBanner(format) ? number : number + 100; }

const char* AdType(AdFormat format) { return IsBanner(format) ? "banner" : "mrec"; }

// "AppLovin Banners - ALBannerOnAdLoadedEvent for ALID: " + unit, and its MREC twin.
std::string EventLine(AdFormat format, const std::string& event, const std::string& unit, bool impression = false) {
  // With `impression` set, the banner's revenue event reads "AppLovin Banners - impression
  // (ALBannerOnAdRevenuePaidEvent) for ALID: " and then the unit; without it, the event name
  // stands bare.
  const std::string name = std::string(IsBanner(format) ? "ALBanner" : "ALMRec") + event;
  return std::string(IsBanner(format) ? "AppLovin Banners - " : "AppLovin MRecs - ") +
         (impression ? "impression (" + name + ")" : name) + " for ALID: " + unit;
}

}  // namespace

// --- requests

bool ZUBAdHelper::AdViewsAllowedByProfile(AdFormat format) {
  // A missing profile refuses both formats. An MREC needs nothing beyond the shared gate, while a
  // banner also needs both of the profile's banner switches.
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !AdGateOrIncentivised()) return false;
  return !IsBanner(format) || (profile->SUPPORTS_BANNER() && profile->BannerEnabled());
}

// Force-on skips the profile's gate but still needs the service to be ready. A mode other than
// force-on and the app default refuses the request.
bool ZUBAdHelper::AdViewRequestAllowed(AdFormat format) const {
  const ZUBDebug::AdsMode mode = ZUBDebug::ADS_MODE();
  const bool allowed = mode == ZUBDebug::AdsMode::ForceOn ||
                       (mode == ZUBDebug::AdsMode::AppDefault && AdViewsAllowedByProfile(format));
  // Before the service is ready a request would only record an opportunity nobody had.
  return allowed && mediatorInitialized;
}

// Replaces the unit's view and records the request, but does not show the new view: that is left
// to the caller. It checks no gate either, so AdViewRequestAllowed has to be asked beforehand.
void ZUBAdHelper::BeginAdViewRequest(AdFormat format, const std::string& unit, const std::string& origin) {
  RequestBookkeeping(unit, origin, false);
  // Every ad-view request is an opportunity to show.
  RegisterShouldShow(unit);
  Services::AdMediationService& mediation = Services::AdMediation();
  // The old view goes first, so that the unit starts from a fresh one at the position that applies
  // now.
  mediation.DestroyAdView(format, unit);
  mediation.CreateAdView(format, unit, AdViewPositionOf(format));
}

// --- the service's events

class ZUBAdHelper::AdViewEvents final : public Services::AdViewListener {
 public:
  // One forwarder serves one format. It adds the format to the service's calls, so that a single
  // set of handlers in the helper can serve both banners and MRECs.
  AdViewEvents(ZUBAdHelper& helper, AdFormat format) : _helper(helper), _format(format) {}
  void OnAdLoaded(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnAdViewLoaded(_format, unit, info);
  }
  void OnAdLoadFailed(const std::string& unit, const Services::AdError& error) override {
    _helper.OnAdViewLoadFailed(_format, unit, error);
  }
  void OnAdClicked(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnAdViewClicked(_format, unit, info);
  }
  void OnAdRevenuePaid(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnAdViewRevenuePaid(_format, unit, info);
  }
  void OnAdExpanded(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnAdViewExpanded(_format, unit, info);
  }
  void OnAdCollapsed(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnAdViewCollapsed(_format, unit, info);
  }

 private:
  // Not owned: the helper holds this object in `_bannerEvents` or `_mrecEvents`, so the reference
  // lasts as long as the helper does.
  ZUBAdHelper& _helper;
  AdFormat _format;
};

// Can be called again with each request: the forwarder is built once per format and the same
// pointer is registered again. The service gets a raw pointer while the helper keeps ownership, so
// the object must not be replaced while it is registered.
void ZUBAdHelper::SubscribeAdViewHandlers(AdFormat format) {
  std::unique_ptr<Services::AdViewListener>& events = IsBanner(format) ? _bannerEvents : _mrecEvents;
  if (!events) events = std::make_unique<AdViewEvents>(*this, format);
  Services::AdMediation().SetAdViewListener(format, events.get());
}

// The order matters to the delegates' listeners: they already see the loaded-in-session flag
// raised, but still the old showing flag and the old placement state, since those are written
// after the call.
void ZUBAdHelper::OnAdViewLoaded(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  Crumb(123);  // the MREC's too
  const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(info);
  ZUB_LOGC(EventLine(format, "OnAdLoadedEvent", unit) + AdapterPart(info, networkUnit));
  ZUBAdalytics& adalytics = ZUBAdalytics::Shared();
  adalytics.LogGeneralAdDataEvent("load", AdType(format));
  // For analytics an ad view counts as an impression as soon as it loads. The placement's own
  // impression record waits for OnAdViewRevenuePaid.
  adalytics.LogGeneralAdDataEvent("imp", AdType(format));
  // DT Exchange's impression is also recorded at load, with zero revenue.
  if (info.networkName.find("DT Exchange") != std::string::npos)
    adalytics.Adalytics2Imp(networkUnit, Decimal(0), "al_dt_exchange", "USD", info);
  if (IsBanner(format)) {
    anyBannerLoadedInSession = true;
    delBannerLoaded.Invoke(unit, ParamDict{});
    // Together with enabled auto refresh, this flag makes the next BannerTimer end at once instead
    // of fetching.
    _showingBanner = true;
  } else {
    anyMRecLoadedInSession = true;
    delMRecLoaded.Invoke(unit, ParamDict{});
    // While this is set, RestartBanners returns without doing anything.
    _showingMRec = true;
  }
  SetState(unit, "cState", std::string("load_success"));
  SetState(unit, "cNetworkAdUnitId", networkUnit);
  // Logged as 124 for a banner and 224 for an MREC, by which the two can be told apart in a trail
  // of breadcrumbs.
  Crumb(ViewCrumb(format, 124));
}

// The loaded and showing flags and the placement state stay as they were, because a failed refresh
// says nothing about an ad loaded earlier.
void ZUBAdHelper::OnAdViewLoadFailed(AdFormat format, const std::string& unit, const Services::AdError& error) {
  Crumb(ViewCrumb(format, 125));
  ZUB_LOGC(EventLine(format, "OnAdLoadFailedEvent", unit) + ErrorPart(error));
  // No retry: the view's refresh brings the next attempt.
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("fail", AdType(format));
  Crumb(ViewCrumb(format, 126));
}

void ZUBAdHelper::OnAdViewClicked(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  Crumb(ViewCrumb(format, 127));
  ZUB_LOGC(EventLine(format, "OnAdClickedEvent", unit) + AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
  int64_t& lastTap = IsBanner(format) ? _lastBannerTappedAt : _lastMRecTappedAt;
  const int64_t now = ZUBUtilities::NOW_MILLI();
  // Zero means no tap yet, so the first one counts. The time moves on even when a tap is not
  // counted, so a quick series counts once: were the gap 1000, taps at 5000, 5600 and 6300 would
  // log one click, as 6300 is measured from 5600. The state event below is sent for all of them.
  if (lastTap == 0 || now - lastTap > AD_VIEW_CLICK_GAP_MS) ZUBAdalytics::Shared().LogGeneralAdDataEvent("click", AdType(format));
  lastTap = now;
  ZUBAdalytics::Shared().SendAdStateEvent("cAdClicked", unit);
  Crumb(ViewCrumb(format, 128));
}

// The revenue event is taken as the impression. Bookkeeping comes first, so the placement is
// already marked "showing" when ALOnRevenuePaid handles the revenue.
void ZUBAdHelper::OnAdViewRevenuePaid(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  Crumb(ViewCrumb(format, 129));
  ZUB_LOGC(EventLine(format, "OnAdRevenuePaidEvent", unit, true) + AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
  ImpressionBookkeeping(unit, format);
  ALOnRevenuePaid(unit, info);
  Crumb(ViewCrumb(format, 130));
}

// Leaves a breadcrumb and a log line; no state changes on expanding or collapsing.
void ZUBAdHelper::OnAdViewExpanded(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  Crumb(ViewCrumb(format, 131));
  ZUB_LOGC(EventLine(format, "OnAdExpandedEvent", unit) + AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
}

void ZUBAdHelper::OnAdViewCollapsed(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  Crumb(ViewCrumb(format, 132));
  ZUB_LOGC(EventLine(format, "OnAdCollapsedEvent", unit) + AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
}

}  // namespace ZUB::Helpers
