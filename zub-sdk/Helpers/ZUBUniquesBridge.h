#pragma once
// The app profile: the one object through which the SDK asks what differs from app to app
// (ad units, feature switches, extra event parameters, banner positions, the ad gate). Each
// app derives exactly one class from it and places one instance under the lifecycle's scene
// object; the SDK reaches it only through Shared() and the operations below, in the order of
// the profile's slots. Every operation must be answered: there are no defaults.
//
// Registration happens only through Init. Calling a hook before Init is a programming error.
// Lists and maps are returned fresh on every call; callers may keep or change them.
// Main thread only.
// Depends on: engine (Component), ParamDict, BannerPosition.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "zub-sdk/Helpers/BannerPosition.h"
#include "zub-sdk/Helpers/ParamDict.h"

namespace ZUB::Helpers {

// An ad unit or slot id read from the configuration file; absent when the file lacks the key.
using AdUnitId = std::optional<std::string>;
// Ad unit -> header-bidding slot. Keys are never absent (an absent unit is left out).
using AdUnitDictionary = OrderedDict<std::optional<std::string>>;

// The profile operations a popup button can name by number.
enum class ZUBUniquesBridgeZUBFunctions { HandleDeleteDataRequest = 1 };

class ZUBUniquesBridge : public Engine::Component {
 public:
  ~ZUBUniquesBridge() override;

  // The registered profile, or nullptr before Init.
  static ZUBUniquesBridge* Shared() { return _shared; }
  // Registers `uniques` and calls its FinishInit. Refused, with a warning and no change, when a
  // profile is already registered; a null profile is logged and registers nothing.
  static void Init(ZUBUniquesBridge* uniques);
  // Invokes the numbered operation on Shared (popup buttons). False when none is registered.
  static bool Invoke(ZUBUniquesBridgeZUBFunctions function);

  // 1-14: switches and single ad units.
  virtual bool SUPPORTS_ONRESUME_FULL() const = 0;
  virtual AdUnitId APPLOVIN_INTERSTITIAL_ONRESUME() const = 0;
  virtual float MAX_ONRESUME_LOAD_TIME() const = 0;  // seconds
  virtual bool USE_APS() const = 0;
  virtual bool SUPPORTS_BANNER() const = 0;
  virtual AdUnitId APPLOVIN_BANNER_ID() const = 0;
  virtual AdUnitId APPLOVIN_MREC_ID() const = 0;
  virtual float BANNER_REFRESH_TIME() const = 0;  // seconds
  virtual bool SEND_ADALYTICS2() const = 0;
  virtual int ADALYTICS2_SAMPLE_PCNT() const = 0;
  virtual bool SEND_AD_STATE_ANALYTICS() const = 0;
  virtual int AD_STATE_SAMPLE_PCNT() const = 0;
  virtual bool SUPPORTS_REMOTE_CONTROL() const = 0;
  virtual bool SHOW_USA_TC_OUTSIDE_OF_CALI() const = 0;
  // 15-19: unit lists and maps.
  virtual std::vector<AdUnitId> allALInterstitialAdIds() const = 0;
  virtual std::vector<AdUnitId> allALRewardedAdIds() const = 0;
  virtual AdUnitDictionary apsIdFromALId() const = 0;
  virtual AdUnitDictionary alIdFromAPSId() const = 0;
  virtual std::vector<std::string> adIdsToSkipForCachingAndRefresh() const = 0;
  // 20-22: the profile's record.
  virtual nlohmann::ordered_json GetPersistentDataStruct() const = 0;
  virtual void SaveData() = 0;
  virtual void FinishInit() = 0;
  // 23-31: start-up, sessions and focus.
  virtual void HandleStartOfSession() = 0;
  virtual void HandleOnApplicationFocusTrue() = 0;
  virtual void HandleOnApplicationFocusFalse() = 0;
  virtual void FirstSeshSDKsInitialized() = 0;
  virtual void ATTRequestRespondedTo() = 0;
  virtual void InitUniqueNonAdSDKs() = 0;
  virtual void InitUniqueAdSDKs() = 0;
  virtual void InitRemoteControl() = 0;
  virtual void RemoteControlFetchedAndActivated() = 0;
  // 32-36: analytics.
  virtual ParamDict UniqueAnalyticsEventParams() const = 0;
  virtual ParamDict UniqueAdalytics2EventParams() const = 0;
  virtual ParamDict UniqueAdStateAnalyticsEventParams() const = 0;
  virtual ParamDict UniqueAFUserProperties() const = 0;
  // Writes the app's test tags into the analytics record; true when it must be saved.
  virtual bool SetZUBTestTag() = 0;
  // 37-40: helpers and native messages.
  virtual void InitializeAppHelpers() = 0;
  virtual void LogAppHelpers() = 0;
  virtual void MigrateFromNativeIfNeeded() = 0;
  virtual void AppSpecificNativeToAppMsg(const std::string& msg) = 0;
  // 41-51: ads, legal and keywords.
  virtual void MediatorInitAndStartupFinished() = 0;
  // `amInterstitial` is a handle of another ad library's interstitial; always null here.
  virtual bool ShowThisOnResumeFull(const void* amInterstitial, const AdUnitId& alInterstitialId) = 0;
  virtual bool AdGateSatisfied() const = 0;
  virtual bool BannerEnabled() const = 0;
  virtual BannerPosition UniqueBannerPosition() const = 0;
  virtual BannerPosition UniqueMRecPosition() const = 0;
  virtual void HandleDeleteDataRequest() = 0;
  virtual void EnableDoNotSell() = 0;
  virtual void DisableDoNotSell() = 0;
  virtual std::vector<std::string> GetUniqueKeywords() const = 0;
  // Ad unit -> its placement state (at least "cMediatorPlacementId" and "cShortName").
  virtual OrderedDict<ParamDict> CreateAdPlacementStatesSkeleton() const = 0;

 protected:
  // Writes "Awake()" and nothing else: registration is Init's.
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline ZUBUniquesBridge* _shared = nullptr;
};

}  // namespace ZUB::Helpers
