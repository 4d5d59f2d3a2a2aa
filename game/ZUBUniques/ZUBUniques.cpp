// The hooks with fixed answers, sessions, focus, legal and the game parameter map.
#include "game/ZUBUniques/ZUBUniques.h"

#include <ios>

#include "game/Levels/LevelManager.h"
#include "game/ScoreManager.h"
#include "game/ZUBUniques/PendingParts.h"
#include "services/Ads/AdMediationService.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"

namespace {
// "{0:F6}": six decimals, invariant.
std::string SixDecimals(const ZUB::Decimal& value) { return value.str(6, std::ios_base::fixed); }

// Only a started legal service knows the choice; the lifecycle starts it before any hook runs.
void UpdateAdPersonalization() {
  if (ZUB::Helpers::ZUBLegal::HasShared()) ZUB::Helpers::ZUBLegal::Shared().SetFirebaseAllowAdsPersonalization();
}
}  // namespace

ZUBUniques* ZUBUniques::Shared() { return dynamic_cast<ZUBUniques*>(ZUBUniquesBridge::Shared()); }

// Clears the load guard only for the registered profile: a second, unregistered instance going
// away must not let the record be loaded again over the live counters.
ZUBUniques::~ZUBUniques() {
  if (ZUBUniquesBridge::Shared() == this) _isInitialized = false;
}

// The handlers capture `this`, so they are removed before anything else is torn down. The identity
// test comes before the base call, so that it sees the registration as it stood on entry.
void ZUBUniques::OnDestroy() {
  UnsubscribeFullscreenHandlers();
  if (ZUBUniquesBridge::Shared() == this) _isInitialized = false;
  ZUBUniquesBridge::OnDestroy();
}

// Only the session counters start over. The user property comes from the lifetime count, so a
// player who finished a game in an earlier session still reports "1".
void ZUBUniques::HandleStartOfSession() {
  Data.cSeshGamesWon = 0;
  Data.cSeshGamesStarted = 0;
  Services::Analytics().SetUserProperty("HAS_WON_GAME", Data.cLTGamesWon > 0 ? "1" : "0");
}

// Counter changes since the last loss of focus exist only in memory until this save.
void ZUBUniques::HandleOnApplicationFocusFalse() {
  ZUB_LOGC("HandleOnApplicationFocusFalse()");
  SaveData();
}

void ZUBUniques::InitUniqueAdSDKs() {
  // Only the other mediator needs the app's consent metadata; start-up always picks AppLovin.
  if (ZUB::Helpers::ZUBAdHelper::Shared().mediator == "ADMOB") ZUBUniquesPending::SetAdmobConsentMetadata();
}

void ZUBUniques::InitRemoteControl() {
  ZUB::Helpers::ZUBRemoteConfig::Shared().InitRemoteConfig({{"ads_mediator", "APPLOVIN"}});
}

// SetZUBTestTag writes the tags into the analytics record without saving it, so the save has to
// follow; in the other order the new tags would miss it.
void ZUBUniques::RemoteControlFetchedAndActivated() {
  ZUB_LOGC("RemoteControlFetchedAndActivated()");
  SetZUBTestTag();
  ZUB::Helpers::ZUBAnalytics::Shared().SaveData();
}

ZUB::Helpers::BannerPosition ZUBUniques::UniqueBannerPosition() const {
  return {ZUB::Helpers::BannerLayout::Bottom, 0, 0};
}

ZUB::Helpers::BannerPosition ZUBUniques::UniqueMRecPosition() const { return {ZUB::Helpers::BannerLayout::Top, 0, 0}; }

void ZUBUniques::HandleDeleteDataRequest() {
  if (ScoreManager::Main) ScoreManager::Main->ResetStatistics();
  else ZUB_LOGC("HandleDeleteDataRequest(): no score manager to reset");
}

// Attribution and mediation are told the new state outright. The personalization helper takes no
// flag, since the choice comes from the legal service, and so both directions make the same call.
void ZUBUniques::EnableDoNotSell() {
  Services::Attribution().SetSharingFilterForPartners({"all"});
  UpdateAdPersonalization();
  Services::AdMediation().SetDoNotSell(true);
}

void ZUBUniques::DisableDoNotSell() {
  Services::Attribution().SetSharingFilterForPartners({""});
  UpdateAdPersonalization();
  Services::AdMediation().SetDoNotSell(false);
}

// Built afresh on each call, so an event gets the values of the moment it asks. The score, level
// and revenue entries are read from their owners, not from Data.
ZUB::Helpers::ParamDict ZUBUniques::GameParams() const {
  ParamDict params;
  params.Set("cDaysActiveWins", Data.cDaysActiveWins);
  params.Set("cLTBestScore", PersistentData::cLTBestScore());
  params.Set("cSeshGamesWon", Data.cSeshGamesWon);
  params.Set("cSeshGamesStarted", Data.cSeshGamesStarted);
  params.Set("cGameTime", Data.cGameTime());
  params.Set("cWinFlag", Data.cWinFlag);
  params.Set("cLTGamesWon", Data.cLTGamesWon);
  params.Set("cLTGamesStarted", Data.cLTGamesStarted);
  // Sent as text with exactly six decimals, so 0.5 becomes "0.500000" and small amounts never turn
  // into exponent form.
  params.Set("cLTM", SixDecimals(ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev));
  // The braces make a narrowing conversion a compile error, should the level type ever grow beyond
  // 32 bits.
  params.Set("cLevel", int32_t{LevelManager::Level()});
  params.Set("cExP", int32_t{LevelManager::ExP()});
  params.Set("cExPToNextLevel", int32_t{LevelManager::ExPToNextLevel()});
  params.Set("cLvM", SixDecimals(LevelManager::GetCurrentLevelRevenue()));
  return params;
}
