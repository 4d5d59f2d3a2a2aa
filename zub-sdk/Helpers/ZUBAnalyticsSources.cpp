#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"

#include "engine/platform/AppInfo.h"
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

// The ad helper's value from its Init until the ad services start, which is what every event
// of a run without ads carries.
std::string MediatorName() { return "NOT_SET"; }

// The ad analytics' lifetime counters do not exist yet.
std::string AdLifetimeStatsText(const std::string& /*adType*/) { return ""; }

// The legal record at its defaults (nothing shown, accepted or answered; geo and regime
// unknown) until the legal service is in the tree.
LegalConsentFields LegalConsent() { return {}; }

std::string InstallerPackageName() { return Engine::AppInfo::installerName(); }

}  // namespace ZUB::Helpers::AnalyticsSources
