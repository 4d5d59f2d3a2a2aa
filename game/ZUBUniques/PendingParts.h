#pragma once
// What the profile needs from parts of the system that are not built yet: the levels, the
// ad helper's banners and the legal record. Each is one function here, answering what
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

// --- ad helper: banners
void RestartBanners(bool force);
void EnableAutoRefresh();
// The consent metadata of the other mediator's ad network (never selected by this game).
void SetAdmobConsentMetadata();

// --- legal: updates the analytics platform's ad-personalization signal from do-not-sell
void UpdateAdPersonalization();

}  // namespace ZUBUniquesPending
