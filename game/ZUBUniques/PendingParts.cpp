#include "game/ZUBUniques/PendingParts.h"

#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace ZUBUniquesPending {

int CurrentLevel() { return 1; }
int CurrentExP() { return 0; }
int ExPToNextLevel() { return 0; }
ZUB::Decimal CurrentLevelRevenue() { return 0; }
ZUB::Decimal LifetimeImpressionRevenue() { return 0; }

std::string AdMediator() { return ZUB::Helpers::AnalyticsSources::MediatorName(); }

bool ShowFull(const std::string& adUnitId, bool registerOpportunity) {
  ZUB_LOGC("ShowFull(" + adUnitId + ", " + (registerOpportunity ? "True" : "False") + "): no ad helper yet");
  return false;
}

void RestartBanners(bool force) { ZUB_LOGC(std::string("RestartBanners(") + (force ? "True" : "False") + "): no ad helper yet"); }
void EnableAutoRefresh() { ZUB_LOGC("EnableAutoRefresh(): no ad helper yet"); }
void SubscribeFullscreenHandlers() { ZUB_LOGC("fullscreen delegates: no ad helper yet"); }
void SetMediationDoNotSell(bool doNotSell) {
  ZUB_LOGC(std::string("mediation do-not-sell ") + (doNotSell ? "True" : "False") + ": no mediation service yet");
}
void SetAdmobConsentMetadata() { ZUB_LOGC("consent metadata: no ad network yet"); }

void UpdateAdPersonalization() { ZUB_LOGC("ad personalization: no legal record yet"); }

}  // namespace ZUBUniquesPending
