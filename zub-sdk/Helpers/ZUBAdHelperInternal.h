#pragma once
// What the ad helper's sources share: breadcrumbs, the profile's answers as plain values and
// the format-dependent texts. Private to ZUBAdHelper*.cpp.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/Ads/AdMediationService.h"
#include "services/Crashes/CrashReporter.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers::AdHelperDetail {

inline void Crumb(int number) { Services::Crashes().Log("ZUBAdHelper " + std::to_string(number)); }

// Interstitial handlers write breadcrumbs; rewarded ones do not.
inline void FormatCrumb(Services::AdFormat format, int number) {
  if (format == Services::AdFormat::Interstitial) Crumb(number);
}

inline bool AdsForcedOff() { return ZUBDebug::ADS_MODE() == ZUBDebug::AdsMode::ForceOff; }

// The profile's list with absent entries left out; empty without a profile.
inline std::vector<std::string> Units(std::vector<AdUnitId> (ZUBUniquesBridge::*list)() const) {
  std::vector<std::string> units;
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared())
    for (const AdUnitId& unit : (profile->*list)())
      if (unit) units.push_back(*unit);
  return units;
}
inline std::vector<std::string> InterstitialUnits() { return Units(&ZUBUniquesBridge::allALInterstitialAdIds); }
inline std::vector<std::string> RewardedUnits() { return Units(&ZUBUniquesBridge::allALRewardedAdIds); }

inline bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

inline std::vector<std::string> SkippedUnits() {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  return profile ? profile->adIdsToSkipForCachingAndRefresh() : std::vector<std::string>{};
}

// The fullscreen units kept loaded, interstitials first, each with its list's format; the
// units to skip for caching and refresh are left out.
inline std::vector<std::pair<std::string, Services::AdFormat>> KeptFullscreenUnits() {
  const std::vector<std::string> skipped = SkippedUnits();
  std::vector<std::pair<std::string, Services::AdFormat>> units;
  for (const std::string& unit : InterstitialUnits())
    if (!Contains(skipped, unit)) units.emplace_back(unit, Services::AdFormat::Interstitial);
  for (const std::string& unit : RewardedUnits())
    if (!Contains(skipped, unit)) units.emplace_back(unit, Services::AdFormat::Rewarded);
  return units;
}

inline std::optional<std::string> OnResumeUnit() {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  return profile ? profile->APPLOVIN_INTERSTITIAL_ONRESUME() : std::nullopt;
}

inline bool IsOnResumeUnit(const std::string& unit) { return OnResumeUnit() == unit; }

inline bool AdGateSatisfied() {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  return profile && profile->AdGateSatisfied();
}

// The gate every ad request but a rewarded one passes: the profile's ad gate, or a player
// from an incentivised source.
inline bool AdGateOrIncentivised() { return AdGateSatisfied() || ZUBAdHelper::AlwaysShowAds(); }

// The parts of the service's event log lines.
inline std::string AdapterPart(const Services::AdInfo& info, const std::string& networkUnit) {
  return " Adapter: " + info.networkName + " Network Ad Unit ID: " + networkUnit;
}
inline std::string ErrorPart(const Services::AdError& error) {
  return " with error: (" + error.codeName + ") " + error.message;
}

// The profile's banner or MREC unit; absent (and said so for `operation`) when the profile
// has none, so that one call logs it once.
inline std::optional<std::string> AdViewUnit(Services::AdFormat format, const char* operation) {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  const bool banner = format == Services::AdFormat::Banner;
  std::optional<std::string> unit;
  if (profile) unit = banner ? profile->APPLOVIN_BANNER_ID() : profile->APPLOVIN_MREC_ID();
  if (unit && !unit->empty()) return unit;
  ZUB_LOGC(std::string(operation) + ": no " + (banner ? "banner" : "MREC") + " unit, nothing to do");
  return std::nullopt;
}

// The profile's place for the banner or MREC, as the mediation service names it.
inline Services::AdViewPosition AdViewPositionOf(Services::AdFormat format) {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) return {};
  const BannerPosition position =
      format == Services::AdFormat::Banner ? profile->UniqueBannerPosition() : profile->UniqueMRecPosition();
  switch (position.Layout) {
    case BannerLayout::Top:
      return {Services::AdViewPlacement::TopCenter, 0, 0};
    case BannerLayout::Custom:
      return {Services::AdViewPlacement::Custom, static_cast<float>(position.X), static_cast<float>(position.Y)};
    default:
      return {Services::AdViewPlacement::BottomCenter, 0, 0};
  }
}

}  // namespace ZUB::Helpers::AdHelperDetail
