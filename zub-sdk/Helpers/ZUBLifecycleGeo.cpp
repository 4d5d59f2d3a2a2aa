// The device's country and the start-up's analytics collection switch.
#include <algorithm>

#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace ZUB::Helpers::LifecycleDetail {

bool IsConsentRequiredGeo(const std::string& geo) {
  return std::any_of(CONSENT_REQUIRED_GEOS.begin(), CONSENT_REQUIRED_GEOS.end(),
                     [&](const char* code) { return geo == code; });
}

std::string GetDeviceGeo() {
  const std::string carrier = NativeMisc::CallString("nativeGetCarrierGeo").value_or("");
  if (!carrier.empty()) {
    Log("GetDeviceGeo() obtained from carrier: " + carrier);
    return carrier;
  }
  const std::string locale = NativeMisc::CallString("nativeGetLocaleGeo").value_or("");
  if (!locale.empty()) {
    Log("GetDeviceGeo() obtained from Locale: " + locale);
    return locale;
  }
  Log("GetDeviceGeo() UNAVAILABLE from carrier or locale");
  return "";
}

bool CollectionAllowedAtStart(int savedConsentResult, const std::string& deviceGeo) {
  if (savedConsentResult != 0) return savedConsentResult == 1;
  // No country is not a country without rules: treat it as one that may need consent.
  if (deviceGeo.empty() || deviceGeo == GEO_UNAVAILABLE) return false;
  return !IsConsentRequiredGeo(deviceGeo);
}

}  // namespace ZUB::Helpers::LifecycleDetail
