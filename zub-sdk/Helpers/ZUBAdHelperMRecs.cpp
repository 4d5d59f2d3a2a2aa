// The MREC: the banner's twin that replaces it while it shows. Without an MREC unit in the
// profile every operation here does nothing. Only the service refreshes it: no MREC timer.
#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

// Shows, hides and moves the profile's MREC through the mediation service, trading places with the
// banner. Showing it ends by hiding the banner, and hiding it restarts the banners. ShowMRecs
// holds the checks on forced-off ads, the ad gate and initialisation; FetchALMRec relies on them
// and makes the request itself. The other operations need only a unit from AdViewUnit.
void ZUBAdHelper::ShowMRecs(bool force) {
  if (AdsForcedOff() || !AdGateOrIncentivised() || !mediatorInitialized) return;
  const std::optional<std::string> unit = AdViewUnit(AdFormat::MRec, "ShowMRecs");
  if (!unit) return;
  Crumb(205);
  if (force || !anyMRecLoadedInSession) {
    Crumb(206);
    Crumb(207);
    ZUB_LOGC("AppLovin ShowMRec for " + *unit);
    FetchALMRec(*unit, std::string("restart_force_") + ZUBDebug::TrueFalse(force));
    Crumb(209);
    Services::AdMediation().StartAdViewAutoRefresh(AdFormat::MRec, *unit);
  }
  Crumb(210);
  // Runs even when no new MREC was requested above, so the banner gives way either way.
  HideBannerStopRefresh();
}

void ZUBAdHelper::HideMRecStopRefresh() {
  ZUB_LOGC("HideMRecStopRefresh");
  const std::optional<std::string> unit = AdViewUnit(AdFormat::MRec, "HideMRecStopRefresh");
  if (!unit) return;
  Services::AdMediation().HideAdView(AdFormat::MRec, *unit);
  // Cleared first, so that RestartBanners already runs with the MREC marked as gone.
  _showingMRec = false;
  RestartBanners(true);
}

void ZUBAdHelper::EnableMRecAutoRefresh() {
  const std::optional<std::string> unit = AdViewUnit(AdFormat::MRec, "EnableMRecAutoRefresh");
  if (!unit) return;
  Services::AdMediation().StartAdViewAutoRefresh(AdFormat::MRec, *unit);
}

void ZUBAdHelper::UpdateMRecPosition() {
  ZUB_LOGC("UpdateMRecPosition()");
  // The position is read from the profile on each call, so a changed layout takes effect here.
  if (const std::optional<std::string> unit = AdViewUnit(AdFormat::MRec, "UpdateMRecPosition"))
    Services::AdMediation().UpdateAdViewPosition(AdFormat::MRec, *unit, AdViewPositionOf(AdFormat::MRec));
}

void ZUBAdHelper::FetchALMRec(const std::string& unit, const std::string& origin) {
  Crumb(221);
  ZUB_LOGC("AppLovin FetchALMRec for " + unit);
  BeginAdViewRequest(AdFormat::MRec, unit, origin);
  // Subscribed before the view is shown, so that its first events find a listener.
  SubscribeAdViewHandlers(AdFormat::MRec);
  Services::AdMediation().ShowAdView(AdFormat::MRec, unit);
  Services::AdMediation().StartAdViewAutoRefresh(AdFormat::MRec, unit);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("req", "mrec");
  delMRecCreated.Invoke(unit, ParamDict{});
  Crumb(222);
}

}  // namespace ZUB::Helpers
