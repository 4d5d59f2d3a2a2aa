// The sampled non-impression events and the placement state events.
#include <cstdint>
#include <type_traits>
#include <variant>

#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

using ZUBSDKConstants::ZUB_NULL;

struct NonImpEvent {
  const char* adEvent;
  const char* eventName;
};
constexpr NonImpEvent NON_IMP_EVENTS[] = {
    {"req", "cAdalytics2Req"},         {"load", "cAdalytics2Load"},     {"fail", "cAdalytics2Fail"},
    {"comp", "cAdalytics2Comp"},       {"click", "cAdalytics2Click"},   {"aps_req", "cAdalytics2APSReq"},
    {"aps_bid", "cAdalytics2APSBid"}, {"aps_no_bid", "cAdalytics2APSNoBid"},
};

// In the order the state events carry them.
constexpr const char* PLACEMENT_COUNTERS[] = {"cSeshAdShouldShow", "cLTAdShouldShow", "cSeshAdDidShow", "cLTAdDidShow"};

// nullptr for an event the ad analytics does not know.
const char* NonImpEventName(const std::string& adEvent) {
  for (const NonImpEvent& known : NON_IMP_EVENTS)
    if (adEvent == known.adEvent) return known.eventName;
  return nullptr;
}

// The ad helper's state of a placement; nullptr when the helper or the placement is missing.
const ParamDict* PlacementState(const std::string& placementId) {
  if (!ZUBAdHelper::HasShared()) return nullptr;
  return ZUBAdHelper::Shared().adPlacementStates.Find(placementId);
}

// A stored millisecond time as seconds until now, or -1 when it was never set. A missing or
// non-integer value counts as never set.
Decimal SecondsSince(const ParamDict* state, const std::string& key) {
  const ParamValue* stored = state ? state->Find(key) : nullptr;
  if (!stored) return -1;
  const int64_t ms = std::visit(
      [](const auto& v) -> int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) return v;
        else return -1;
      },
      *stored);
  if (ms == -1) return -1;
  return Decimal(ZUBUtilities::NOW_MILLI() - ms) / 1000;
}

// Adds 1 to the session and lifetime counters of `kind` ("ShouldShow", "DidShow"). A new
// placement starts with all four counters at 0, so its saved entry is always complete.
void CountPlacement(ZUBAdalytics::PlacementData& data, const std::string& placementId, const std::string& kind) {
  auto& counters = data[placementId];
  for (const char* name : PLACEMENT_COUNTERS) counters.try_emplace(name, 0);
  ++counters["cSeshAd" + kind];
  ++counters["cLTAd" + kind];
}

// The standard parameters with the profile's over them, without the lifetime stats texts,
// which these attribution-only events do not carry.
ParamDict AdStateBaseParams(const ZUBUniquesBridge& profile) {
  ParamDict params = ZUBAnalytics::Shared().ZUBAnalyticsEventParams();
  params.Merge(profile.UniqueAdStateAnalyticsEventParams());
  params.Erase("cAdsLTFullStats");
  params.Erase("cAdsLTBannerStats");
  return params;
}

}  // namespace

void ZUBAdalytics::Adalytics2NonImpEvent(const std::string& adEvent, const std::optional<std::string>& adId) {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !profile->SEND_ADALYTICS2()) return;
  if (!Data.sendAllAdalytics2Events && adEvent != "click") return;
  const char* eventName = NonImpEventName(adEvent);
  if (!eventName) {
    ZUB_LOGC("ERROR EXCEPTION: Attempting to log an unknown event to ad analytics 2.0. Fix this!");
    return;
  }
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  ParamDict params = analytics.Adalytics2EventParams();
  params.Set("adUnitId", adId && !adId->empty() ? *adId : std::string(ZUB_NULL));
  analytics.SendFirebaseEvent(eventName, params);
  analytics.SendAFEvent(eventName, params);
  ZUB_LOGC(std::string("Adalytics 2.0 ") + eventName + " with ID: " + adId.value_or("") + " params: " +
           ParamsJson(params));
}

void ZUBAdalytics::SendAdStateEvent(const std::string& eventName, const std::string& placementId) {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !profile->SEND_AD_STATE_ANALYTICS() || !Data.sendAdStateAnalytics) return;

  if (eventName == "cAdShouldShow") CountPlacement(Data.adPlacementStateData, placementId, "ShouldShow");
  else if (eventName == "cAdDidShow") CountPlacement(Data.adPlacementStateData, placementId, "DidShow");

  ParamDict params = AdStateBaseParams(*profile);
  const ParamDict* state = PlacementState(placementId);
  if (state)
    for (const auto& [key, value] : *state)
      if (!key.starts_with("_") && !params.Contains(key)) params.Set(key, value);

  const auto found = Data.adPlacementStateData.find(placementId);
  for (const char* name : PLACEMENT_COUNTERS) {
    int32_t count = 0;
    if (found != Data.adPlacementStateData.end())
      if (const auto counter = found->second.find(name); counter != found->second.end()) count = counter->second;
    params.Set(name, count);
  }
  params.Set("cSecSinceLastPostImpFirstAttempt", SecondsSince(state, "_lastPostImpFirstAttemptMillis"));
  params.Set("cSecSinceLastPostShouldShowFirstAttempt", SecondsSince(state, "_lastPostShouldShowFirstAttemptMillis"));
  params.Set("cSecSinceLastReq", SecondsSince(state, "_lastReqMillis"));
  params.Set("cSecSinceLastImpStart", SecondsSince(state, "_lastImpStartMillis"));
  params.Set("cAdGateSatisfied", profile->AdGateSatisfied() || ZUBAdHelper::AlwaysShowAds());

  ZUBAnalytics::Shared().SendAFEvent(eventName, params);
  ZUB_LOGC("sendAdStateEvent: " + eventName + " params: \n" + ParamsJson(params));
}

void ZUBAdalytics::SendAdStateFailEvent(const std::string& eventName, const std::string& amPlacementId,
                                        const std::string& errorMessage) {
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile || !profile->SEND_AD_STATE_ANALYTICS() || !Data.sendAdStateAnalytics) return;
  const ParamDict* state = PlacementState(amPlacementId);
  const ParamValue* shortName = state ? state->Find("cShortName") : nullptr;
  // A placement the ad helper does not know still reports, with the SDK's absent marker.
  const ParamDict params{{"cError", errorMessage},
                         {"cShortName", shortName ? *shortName : ParamValue(std::string(ZUB_NULL))}};
  ZUBAnalytics::Shared().SendAFEvent(eventName, params);
  ZUB_LOGC("sendAdStateFailEvent: " + eventName + " params: \n" + ParamsJson(params));
}

}  // namespace ZUB::Helpers
