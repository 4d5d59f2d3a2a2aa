#include "game/ZUBUniques/PendingParts.h"

#include "zub-sdk/Helpers/ZUBDebug.h"

namespace ZUBUniquesPending {

void RestartBanners(bool force) { ZUB_LOGC(std::string("RestartBanners(") + (force ? "True" : "False") + "): no banners yet"); }
void EnableAutoRefresh() { ZUB_LOGC("EnableAutoRefresh(): no banners yet"); }
void SetAdmobConsentMetadata() { ZUB_LOGC("consent metadata: no ad network yet"); }

}  // namespace ZUBUniquesPending
