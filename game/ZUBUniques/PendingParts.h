#pragma once
// What the profile needs from parts of the system that are not built yet: the ad helper's
// banners and the legal record. Each is one function here, doing nothing but a debug log
// line, so that the part that owns the real thing replaces exactly one body.
// Main thread only.
#include <string>

namespace ZUBUniquesPending {

// --- ad helper: banners
void RestartBanners(bool force);
void EnableAutoRefresh();
// The consent metadata of the other mediator's ad network (never selected by this game).
void SetAdmobConsentMetadata();

// --- legal: updates the analytics platform's ad-personalization signal from do-not-sell
// (the legal service's SetFirebaseAllowAdsPersonalization once it runs)
void UpdateAdPersonalization();

}  // namespace ZUBUniquesPending
