// The start-up's analytics collection switch and the do-not-sell hook.
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers::LifecycleDetail {

void DoNotSellHook() {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) return;
  if (ZUBLegal::HasShared() && ZUBLegal::Shared().Data.doNotSell)
    profile->EnableDoNotSell();
  else
    profile->DisableDoNotSell();
}

bool CollectionAllowedAtStart(int savedConsentResult, const std::string& deviceGeo) {
  if (savedConsentResult != 0) return savedConsentResult == 1;
  // No country is not a country without rules: treat it as one that may need consent.
  if (deviceGeo.empty() || deviceGeo == GEO_UNAVAILABLE) return false;
  return !ZUBLegal::IsConsentRequiredGeo(deviceGeo);
}

}  // namespace ZUB::Helpers::LifecycleDetail
