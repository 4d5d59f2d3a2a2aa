#pragma once
// The values the analytics parameters take from services that other parts of the SDK own.
// Each read lives here alone, so that a service plugs in by changing one function.
// Depends on: ZUBLifecycle, ZUBAdHelper, ZUBAdalytics, Decimal.
#include <optional>
#include <string>

#include "zub-helpers/Decimal.h"

namespace ZUB::Helpers::AnalyticsSources {

// The lifecycle's active seconds since the last focus loss (or the process start).
Decimal SecSinceActive();
// The lifecycle's flag: true from the process start until the first focus loss.
bool ColdLaunchSession();
// The ad helper's mediator name.
std::string MediatorName();
// JSON text of the ad analytics' lifetime counters of an ad type ("banner", "full"); "null"
// when the type has no entry; empty when the counters do not exist.
std::string AdLifetimeStatsText(const std::string& adType);
// The legal record's consent fields, in the order the summary joins them.
struct LegalConsentFields {
  bool cTermsAndPrivacyNoticeShown = false;
  bool cTermsAndPrivacyAccepted = false;
  std::optional<std::string> cGDPRAppliesString = "UNKNOWN";
  bool cGDPRResponseRecorded = false;
  std::optional<std::string> cDeviceGeoForConsent = "UNKNOWN";
};
LegalConsentFields LegalConsent();
// The store that installed the app.
std::string InstallerPackageName();

}  // namespace ZUB::Helpers::AnalyticsSources
