// The service and its record, the general counters, the lifetime revenue with its milestones
// and the impression event.
#include "zub-sdk/Helpers/ZUBAdalytics.h"

#include <array>
#include <random>
#include <type_traits>
#include <utility>
#include <variant>

#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {
namespace {

using ZUBSDKConstants::ZUB_NULL;

// The match is exact and case-sensitive. LogGeneralAdDataEvent relies on it to keep stray keys out
// of the saved counter maps, where operator[] would create them.
bool IsAcceptedAdEvent(const std::string& adEvent) {
  for (const char* accepted : {"req", "load", "fail", "imp", "click", "rew"})
    if (adEvent == accepted) return true;
  return false;
}

bool IsAcceptedAdType(const std::string& adType) {
  for (const char* accepted : {"full", "banner", "native", "rewarded"})
    if (adType == accepted) return true;
  return false;
}

// The once-ever events of an ad type's first impression and first click; nullptr = none.
struct FirstEvents {
  const char* type;
  const char* impOnce;
  const char* impPerVersion;
  const char* clickOnce;
};
constexpr FirstEvents FIRST_EVENTS[] = {
    {"full", "cAdInterstitialImpressionFirst", "cFOVAdInterstitialImp", "cAdInterstitialClickedFirst"},
    {"rewarded", "cAdRewardedImpressionFirst", "cFOVAdRewardedImp", "cAdRewardedClickedFirst"},
    {"banner", "cAdBannerImpressionFirst", "cFOVAdBannerImp", "cAdBannerClickedFirst"},
    {"native", "cAdNativeImpressionFirst", nullptr, "cAdNativeClickedFirst"},
};

// Called when a lifetime counter goes from 0 to 1. Only "imp" and "click" have events here; a
// first "req" or "load" finds its row and returns without sending.
void SendFirstEverEvents(const std::string& adEvent, const std::string& adType) {
  for (const FirstEvents& first : FIRST_EVENTS) {
    if (adType != first.type) continue;
    ZUBAnalytics& analytics = ZUBAnalytics::Shared();
    if (adEvent == "imp") {
      analytics.SendEventOnce(first.impOnce);
      // The native row has no per-version event, so the pointer has to be tested before it becomes
      // a std::string.
      if (first.impPerVersion) analytics.SendEventOncePerVC(first.impPerVersion);
    } else if (adEvent == "click") {
      analytics.SendEventOnce(first.clickOnce);
    }
    return;
  }
}

struct RevenueMilestone {
  Decimal threshold;
  const char* eventName;
};

// Built from decimal text: 0.1 and friends have no exact binary form.
const std::array<RevenueMilestone, 9>& RevenueMilestones() {
  // The digits in each name are the threshold in cents: 0.05 is 0005c and 20 is 2000c. Rows
  // ascend, so a total that jumps over several thresholds reports the smaller ones first.
  static const std::array<RevenueMilestone, 9> milestones = {{
      {Decimal("0.01"), "cLTILRD0001c"},
      {Decimal("0.05"), "cLTILRD0005c"},
      {Decimal("0.10"), "cLTILRD0010c"},
      {Decimal("0.50"), "cLTILRD0050c"},
      {Decimal("1"), "cLTILRD0100c"},
      {Decimal("2"), "cLTILRD0200c"},
      {Decimal("5"), "cLTILRD0500c"},
      {Decimal("10"), "cLTILRD1000c"},
      {Decimal("20"), "cLTILRD2000c"},
  }};
  return milestones;
}

// Sampling must not disturb the game's seeded generator, nor be reproduced by its seed.
std::mt19937& SampleGenerator() {
  // Seeded once, on the first draw; later draws continue the same sequence.
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

// --- service

ZUBAdalytics& ZUBAdalytics::Shared() {
  return SharedOnLifecycleObject(_shared, "ZUBAdalytics", "the record lives in memory only");
}

ZUBAdalytics::~ZUBAdalytics() {
  // A second instance being destroyed must not clear the pointer to the registered one, hence the
  // comparison.
  if (_shared == this) _shared = nullptr;
}

void ZUBAdalytics::Awake() {
  if (!_shared) _shared = this;
}

void ZUBAdalytics::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

// Data is left as it is; the next Init resets it, because the cleared flag lets InitializeFields
// and LoadData run again.
void ZUBAdalytics::ResetProcessState() {
  _isInitialized = false;
  _sampleDrawForTests = {};
}

void ZUBAdalytics::SetSampleDrawForTests(std::function<int()> draw) { _sampleDrawForTests = std::move(draw); }

int ZUBAdalytics::DrawSamplePercent() {
  if (_sampleDrawForTests) return _sampleDrawForTests();
  // Both ends are inclusive, so a percentage of 0 never passes (the lowest draw is 1) and 100
  // always does (100 >= 100).
  return std::uniform_int_distribution<int>(1, 100)(SampleGenerator());
}

// --- record

void ZUBAdalytics::PersistentData::InitializeFields() {
  *this = PersistentData{};
  // Without a profile both flags come out false, unless developer mode forces them to true.
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  const bool developer = ZUBDebug::SHOW_DEBUG_LOGS();
  // Both draws happen in every mode, so r2 is always the second number of the generator.
  const int r1 = DrawSamplePercent();
  // With a percentage of 30, draws 1 to 30 turn the flag on and 31 to 100 leave it off.
  sendAllAdalytics2Events = developer || (profile && profile->ADALYTICS2_SAMPLE_PCNT() >= r1);
  const int r2 = DrawSamplePercent();
  sendAdStateAnalytics = developer || (profile && profile->AD_STATE_SAMPLE_PCNT() >= r2);
}

void ZUBAdalytics::Init() {
  if (_isInitialized) return;
  ZUB_LOGC("Init");
  Data.InitializeFields();
  LoadData();
  // Set last, because LoadData returns at once when the flag is already true and the saved record
  // would never be merged.
  _isInitialized = true;
}

void ZUBAdalytics::LoadData() {
  if (_isInitialized) return;
  Saving::MergeSavedRecord(SAVE_KEY, Data);
}

void ZUBAdalytics::SaveData() { Saving::SaveRecord(SAVE_KEY, Data); }

void ZUBAdalytics::HandleStartOfSession() {
  // Nothing is created just to reset counters: without a helper there are no known placements to
  // walk.
  if (!ZUBAdHelper::HasShared()) return;
  for (const auto& [placementId, state] : ZUBAdHelper::Shared().adPlacementStates) {
    // find instead of operator[], so a placement that has never been counted gets no entry with
    // only the two session counters. The lifetime counters in the same entry keep their values.
    const auto counters = Data.adPlacementStateData.find(placementId);
    if (counters == Data.adPlacementStateData.end()) continue;
    counters->second["cSeshAdShouldShow"] = 0;
    counters->second["cSeshAdDidShow"] = 0;
  }
}

void ZUBAdalytics::HandleOnApplicationFocusFalse() {
  ZUB_LOGC("HandleOnApplicationFocusFalse()");
  SaveData();
}

std::string ZUBAdalytics::LifetimeStatsText(const std::string& adType) const {
  const auto found = Data.adLTGeneralData.find(adType);
  if (found == Data.adLTGeneralData.end()) return "null";
  return nlohmann::ordered_json(found->second).dump();
}

// --- counters

void ZUBAdalytics::LogGeneralAdDataEvent(const std::string& adEvent, const std::string& adType) {
  if (!IsAcceptedAdEvent(adEvent)) {
    ZUB_LOGC("ERROR EXCEPTION: Attempting to log an unknown event to ad analytics. Fix this!");
    return;
  }
  if (!IsAcceptedAdType(adType)) {
    ZUB_LOGC("ERROR EXCEPTION: Attempting to log an unknown ad type to ad analytics. Fix this!");
    return;
  }
  ++Data.adSessionGeneralData[adType][adEvent];
  // The increment comes first, so the comparison holds only for the step from 0 to 1. The lifetime
  // map is part of the saved record, so once saved, a later launch continues above 1 and does not
  // get here again.
  if (++Data.adLTGeneralData[adType][adEvent] == 1) SendFirstEverEvents(adEvent, adType);
  ZUB_LOGC("logged general ad event " + adType + " " + adEvent +
           ". adSessionGeneralData: " + nlohmann::ordered_json(Data.adSessionGeneralData).dump());
}

// --- impressions

void ZUBAdalytics::Adalytics2Imp(const std::optional<std::string>& adId, const Decimal& revenue,
                                 const std::string& precision, const std::string& currency,
                                 const Services::AdInfo& adInfo) {
  // Runs before the profile switch below, so the lifetime total and its milestones advance even
  // when the impression event is turned off.
  if (revenue > 0) {
    Data.cLTImpLevRev += revenue;
    // Every threshold is checked on each paid impression, and SendEventOnce is what holds back
    // repeats. For example, a total of 0.04 plus 0.02 gives 0.06: the 0.01 and 0.05 rows match,
    // and only the second is new.
    for (const RevenueMilestone& milestone : RevenueMilestones())
      if (Data.cLTImpLevRev >= milestone.threshold) ZUBAnalytics::Shared().SendEventOnce(milestone.eventName);
  }
  const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  // Gates only the event. Unlike the non-impression events, impressions do not look at
  // sendAllAdalytics2Events, so they are not sampled.
  if (!profile || !profile->SEND_ADALYTICS2()) return;

  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  ParamDict params = analytics.Adalytics2EventParams();
  // An absent id is sent as the ZUB_NULL marker, so the parameter is present in every event; the
  // log line below shows an empty text instead.
  params.Set("adUnitId", adId.value_or(ZUB_NULL));
  params.Set("rev", revenue);
  params.Set("cWaterfall", adInfo.waterfallName + "-" + adInfo.waterfallTestName + "-" + adInfo.adUnitIdentifier +
                               "-" + adInfo.dspName);
  // Empty texts are left out altogether rather than sent as blank parameters.
  if (!precision.empty()) params.Set("precision", precision);
  if (!currency.empty()) params.Set("currency", currency);
  // No "rvType": the rule that would add it never holds with a complete configuration.
  analytics.SendFirebaseEvent("cAdalytics2Imp", params);
  analytics.SendAFEvent("cAdalytics2Imp", params);
  ZUB_LOGC("Adalytics 2.0 cAdalytics2Imp with ID: " + adId.value_or("") + " params: \n" + ParamsJson(params));
}

// ordered_json keeps the order in which the parameters were set, where plain json would sort the
// keys.
std::string ZUBAdalytics::ParamsJson(const ParamDict& params) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params)
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A parameter without a value keeps its key and shows as null, so the log tells it apart
          // from one that was never set.
          if constexpr (std::is_same_v<T, std::monostate>) json[key] = nullptr;
          else json[key] = v;
        },
        value);
  // An indent of -1 puts everything on one line. The replace handler matters: by default dump
  // throws on invalid UTF-8, and a log line would then break off the send method that called it.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace ZUB::Helpers
