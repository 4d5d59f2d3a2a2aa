#pragma once
// The SDK's own statistics about advertising: per-session and lifetime counts of requests,
// loads, failures, impressions, clicks and rewards by ad type, per-placement counts of the
// moments an ad should have shown and did show, and the lifetime impression-level revenue with
// its milestone events. It reports every impression (to analytics and attribution) and every
// placement state change (to attribution only, sampled once per install).
//
// The ad helper calls it at each step of an ad's life; the analytics' standard parameters read
// its lifetime counters; the app profile reads its lifetime revenue.
// Main thread only.
// Depends on: ZUBAnalytics (send forms, standard parameters), ZUBUniquesBridge (switches,
// sampling percentages, extra parameters, the ad gate), ZUBAdHelper (placement states,
// AlwaysShowAds), zub-helpers (saved record, Decimal), ZUBDebug, ZUBSDKConstants.
//
// Sources: ZUBAdalytics.cpp (record, counters, revenue and impression event),
// ZUBAdalyticsEvents.cpp (non-impression and placement state events).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "services/Ads/AdMediationService.h"
#include "zub-helpers/Decimal.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-sdk/Helpers/ParamDict.h"

namespace ZUB::Helpers {

class ZUBAdalytics : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBAdalytics";
  // ad type -> (ad event -> count)
  using GeneralData = std::map<std::string, std::map<std::string, int32_t>>;
  // placement id -> (counter name -> count)
  using PlacementData = std::map<std::string, std::map<std::string, int32_t>>;

  struct PersistentData {
    int64_t lastFullImpTimestamp = 946688400000;  // 2000-01-01 01:00 UTC: "long ago"
    GeneralData adSessionGeneralData;
    GeneralData adLTGeneralData;
    PlacementData adPlacementStateData;
    bool sendAllAdalytics2Events = false;  // drawn by InitializeFields
    bool sendAdStateAnalytics = false;     // drawn by InitializeFields
    Decimal cLTImpLevRev = 0;

    // Defaults, then the two sampling draws (1-100 inclusive each, from one generator of its
    // own; forced true in developer mode) against the profile's percentages.
    void InitializeFields();
  };

  PersistentData Data;

  ~ZUBAdalytics() override;

  // The service, created on first use as a component of the lifecycle's scene object.
  static ZUBAdalytics& Shared();
  static bool HasShared() { return _shared != nullptr; }

  // Once per process: log "Init", InitializeFields, LoadData. A saved record's sampling flags
  // win over the draw, so the first launch's draw stays for the install.
  void Init();
  void LoadData();
  void SaveData();
  // Zeroes the session should/did-show counters of every placement the ad helper knows.
  void HandleStartOfSession();
  void HandleOnApplicationFocusFalse();

  // `adEvent`: "req", "load", "fail", "imp", "click", "rew"; `adType`: "full", "banner",
  // "native", "rewarded". Anything else is logged and counts nothing.
  void LogGeneralAdDataEvent(const std::string& adEvent, const std::string& adType);
  // An impression with its revenue (milestones when > 0) and the "cAdalytics2Imp" event.
  void Adalytics2Imp(const std::optional<std::string>& adId, const Decimal& revenue, const std::string& precision,
                     const std::string& currency, const Services::AdInfo& adInfo);
  // "req", "load", "fail", "comp", "click", "aps_req", "aps_bid", "aps_no_bid" (sampled,
  // except clicks). Nothing in this app calls it.
  void Adalytics2NonImpEvent(const std::string& adEvent, const std::optional<std::string>& adId);
  // Placement state events to the attribution service ("cAdShouldShow", "cAdDidShow",
  // "cAdDidShow2Sec", "cAdFailedToShow", "cAdClicked", "cAdClosed"); the placement id is the
  // ad unit id.
  void SendAdStateEvent(const std::string& eventName, const std::string& placementId);
  // "cAdErrorLoad", "cAdErrorShow" with the error text and the placement's short name.
  void SendAdStateFailEvent(const std::string& eventName, const std::string& amPlacementId,
                            const std::string& errorMessage);

  // JSON text of the lifetime counters of `adType` ("null" when it has none).
  std::string LifetimeStatsText(const std::string& adType) const;

  // Forgets that Init ran and any test draw, as in a fresh process. Tests and tools only.
  static void ResetProcessState();
  // Replaces the generator of the two sampling draws: each draw calls `draw` once, r1 first,
  // and should answer 1-100. An empty function restores the real generator. Tests only.
  static void SetSampleDrawForTests(std::function<int()> draw);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // One sampling draw, 1-100 inclusive.
  static int DrawSamplePercent();
  // The parameters of an event as one JSON object, for log lines. Bytes that are not UTF-8
  // (ad networks' error texts) come out as U+FFFD.
  static std::string ParamsJson(const ParamDict& params);

  static inline ZUBAdalytics* _shared = nullptr;
  static inline bool _isInitialized = false;
  static inline std::function<int()> _sampleDrawForTests;
};

ZUB_JSON_RECORD(ZUBAdalytics::PersistentData, lastFullImpTimestamp, adSessionGeneralData, adLTGeneralData,
                adPlacementStateData, sendAllAdalytics2Events, sendAdStateAnalytics, cLTImpLevRev)

}  // namespace ZUB::Helpers
