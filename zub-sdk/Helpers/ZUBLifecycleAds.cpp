// The ad services' start: the mediator choice, the profile's ad set-up, header bidding, the
// ad mediation service and what follows its initialised callback.
#include "services/Ads/AdMediationService.h"
#include "services/Ads/HeaderBiddingService.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

using namespace LifecycleDetail;

void ZUBLifecycle::InitAdSDKsForApp() {
  Breadcrumb("22");
  auto& legal = ZUBLegal::Shared();
  // Ads wait for the terms; their accept calls here again.
  if (legal.TermsAcceptancePending()) return;
  Breadcrumb("23");
  if (_initAdSDKsForAppExecuted) return;
  _initAdSDKsForAppExecuted = true;
  Log("InitAdSDKsForApp");
  Log(std::string("GDPRNotApplicableOrConsentGrantedForAds: ") + ZUBDebug::TrueFalse(legal.GDPRNotApplicableOrConsentGrantedForAds()));
  Breadcrumb("24");
  auto& adHelper = ZUBAdHelper::Shared();
  adHelper.mediator = "APPLOVIN";
  Breadcrumb("25");
  Log("Mediator: " + adHelper.mediator);
  ZUBAnalytics::Shared().SetZubIdAndGroupsProperties();
  Breadcrumb("26");
  auto* profile = Profile();
  if (profile) profile->InitUniqueAdSDKs();
  Breadcrumb("27");
  if (profile && profile->USE_APS()) StartHeaderBidding();
  legal.SetFirebaseAllowAdsPersonalization();
  Breadcrumb("28");
  Breadcrumb("82");
  StartAdMediation();
  Breadcrumb("83");
  Breadcrumb("29");
  ZUBAnalytics::Shared().SendEvent("cInitAdSDKsForApp");
}

void ZUBLifecycle::StartHeaderBidding() {
  auto& bidding = Services::HeaderBidding();
  bidding.Initialize(Specials::Get("APS_APP_ID").value_or(""));
  bidding.SetMediationNetwork("APPLOVIN");
  bidding.SetLogging(ZUBDebug::SHOW_DEBUG_LOGS());
  bidding.SetTestMode(false);
}

// Units as the profile lists them: rewarded, interstitials, the banner, the app-open unit.
std::vector<std::string> ZUBLifecycle::AdUnitIdsForMediation() const {
  std::vector<std::string> units;
  const ZUBUniquesBridge* profile = Profile();
  if (!profile) return units;
  auto add = [&units](const AdUnitId& unit) {
    if (unit) units.push_back(*unit);
  };
  for (const AdUnitId& unit : profile->allALRewardedAdIds()) add(unit);
  for (const AdUnitId& unit : profile->allALInterstitialAdIds()) add(unit);
  add(profile->APPLOVIN_BANNER_ID());
  add(profile->APPLOVIN_INTERSTITIAL_ONRESUME());
  return units;
}

void ZUBLifecycle::StartAdMediation() {
  auto& mediation = Services::AdMediation();
  mediation.SetVerboseLogging(ZUBDebug::SHOW_DEBUG_LOGS());
  mediation.SetSdkKey(Specials::Get("APPLOVIN_KEY").value_or(""));
  // The answer may come after this component is gone: it needs none of its state.
  mediation.InitializeSdk(AdUnitIdsForMediation(), [] { OnAdMediationInitialized(); });
  mediation.SetTargetingKeywords(ZUBUtilities::GetKeywords());
}

void ZUBLifecycle::OnAdMediationInitialized() {
  Breadcrumb("84");
  Log("AppLovin SDK is initialized");
  auto& adHelper = ZUBAdHelper::Shared();
  adHelper.mediatorInitialized = true;
  // Only where the consent rules apply does the network need to hear the user's answer.
  if (ZUBLegal::HasShared() && ZUBLegal::Shared().Data.cGDPRAppliesString == "YES")
    Services::AdMediation().SetHasUserConsent(ZUBLegal::Shared().GDPRNotApplicableOrConsentGrantedForAds());
  Breadcrumb("85");
  DoNotSellHook();
  Breadcrumb("86");
  adHelper.FinishMediatorInitAndStartup();
  Breadcrumb("87");
}

}  // namespace ZUB::Helpers
