#include "game/ZUBUniques/PendingParts.h"

#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace ZUBUniquesPending {

void RestartBanners(bool force) { ZUB_LOGC(std::string("RestartBanners(") + (force ? "True" : "False") + "): no banners yet"); }
void EnableAutoRefresh() { ZUB_LOGC("EnableAutoRefresh(): no banners yet"); }
void SetAdmobConsentMetadata() { ZUB_LOGC("consent metadata: no ad network yet"); }

// Only a started legal service knows the choice; the lifecycle starts it before any hook runs.
void UpdateAdPersonalization() {
  if (ZUB::Helpers::ZUBLegal::HasShared()) ZUB::Helpers::ZUBLegal::Shared().SetFirebaseAllowAdsPersonalization();
}

}  // namespace ZUBUniquesPending
