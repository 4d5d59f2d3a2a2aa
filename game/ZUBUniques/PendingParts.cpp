/*
 * Logs the consent metadata step and changes no state here.
 */
#include "game/ZUBUniques/PendingParts.h"

#include "zub-sdk/Helpers/ZUBDebug.h"

namespace ZUBUniquesPending {

void SetAdmobConsentMetadata() { ZUB_LOGC("consent metadata: no ad network yet"); }

}  // namespace ZUBUniquesPending
