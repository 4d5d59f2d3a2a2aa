#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"

#include "engine/platform/AppInfo.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"

namespace ZUB::Helpers::AnalyticsSources {

// Before the lifecycle wakes (and in tests without one): a process that has not been active
// yet and has never lost focus.
Decimal SecSinceActive() {
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  return lifecycle ? lifecycle->secSinceActive() : Decimal(0);
}

bool ColdLaunchSession() {
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  return lifecycle ? lifecycle->coldLaunchSession() : true;
}

// Before the ad helper exists it is what its Init sets.
std::string MediatorName() { return ZUBAdHelper::HasShared() ? ZUBAdHelper::Shared().mediator : "NOT_SET"; }

std::string AdLifetimeStatsText(const std::string& adType) {
  return ZUBAdalytics::HasShared() ? ZUBAdalytics::Shared().LifetimeStatsText(adType) : "";
}

// Before the legal service exists its record is at its defaults (nothing shown, accepted or
// answered; geo and regime unknown).
LegalConsentFields LegalConsent() {
  if (!ZUBLegal::HasShared()) return {};
  const auto& data = ZUBLegal::Shared().Data;
  return {data.cTermsAndPrivacyNoticeShown, data.cTermsAndPrivacyAccepted, data.cGDPRAppliesString,
          data.cGDPRResponseRecorded, data.cDeviceGeoForConsent};
}

std::string InstallerPackageName() { return Engine::AppInfo::installerName(); }

}  // namespace ZUB::Helpers::AnalyticsSources
