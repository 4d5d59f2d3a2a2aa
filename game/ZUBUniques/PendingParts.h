#pragma once
// What the profile needs from parts of the system that are not built yet: the levels, the
// ad analytics, the ad helper and the legal record. Each is one function here, answering what
// a fresh install has, or doing nothing but a debug log line, so that the part that owns the
// real thing replaces exactly one body.
// Main thread only.
#include <string>

#include "zub-helpers/Decimal.h"

namespace ZUBUniquesPending {

// --- levels and experience: the level manager's statics
int CurrentLevel();            // 1
int CurrentExP();              // 0
int ExPToNextLevel();          // 0 until a level manager sets it
ZUB::Decimal CurrentLevelRevenue();  // revenue since the last level-up: 0

// --- ad analytics: the lifetime impression revenue (cLTImpLevRev): 0
ZUB::Decimal LifetimeImpressionRevenue();

// --- ad helper
// The ad helper's mediator, as the analytics report it ("NOT_SET" until the ads start).
std::string AdMediator();
// Shows the fullscreen unit when loaded; nothing is ever loaded yet: false.
bool ShowFull(const std::string& adUnitId, bool registerOpportunity);
void RestartBanners(bool force);
void EnableAutoRefresh();
// Subscribes the profile's end-of-game handlers to the helper's fullscreen delegates.
void SubscribeFullscreenHandlers();
void SetMediationDoNotSell(bool doNotSell);
// The consent metadata of the other mediator's ad network (never selected by this game).
void SetAdmobConsentMetadata();

// --- legal: updates the analytics platform's ad-personalization signal from do-not-sell
void UpdateAdPersonalization();

}  // namespace ZUBUniquesPending
