/*
 * Stands in for an app's profile with answers that a test scripts through public fields. Most
 * getters read their field at the moment of the call, so a change made after registration shows at
 * the next question; a value the SDK needs during start-up must be set before the launch. The
 * event hooks do no real work: they add to a tally by name, which tests read back through Calls().
 * Getters are not tallied.
 */
#pragma once
// A small app profile for SDK tests: answers every hook with plain values the test can change,
// and counts the hooks the SDK is expected to call. Register it with ZUBUniquesBridge::Init
// (or use it unregistered); ZUBUniquesBridge clears its registration when it is destroyed.
#include <map>
#include <string>
#include <vector>

#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace TestDoubles {

// Open to subclassing, for hooks that must do more than count. An override should call the base
// version first, as otherwise its run is missing from the tally.
class TestProfile : public ZUB::Helpers::ZUBUniquesBridge {
 public:
  using AdUnitId = ZUB::Helpers::AdUnitId;
  using AdUnitDictionary = ZUB::Helpers::AdUnitDictionary;
  using BannerPosition = ZUB::Helpers::BannerPosition;
  using ParamDict = ZUB::Helpers::ParamDict;

  // Answers the test can set.
  bool supportsOnResumeFull = true;
  bool supportsBanner = true;
  bool useAps = false;
  bool sendAdalytics2 = true;
  int adalytics2SamplePcnt = 100;
  bool sendAdStateAnalytics = true;
  int adStateSamplePcnt = 100;
  bool supportsRemoteControl = false;
  bool showUsaTcOutsideOfCali = false;
  bool adGateSatisfied = true;
  bool bannerEnabled = true;
  // What SetZUBTestTag() returns; the call is counted whichever value is set.
  bool setTestTagResult = false;
  std::vector<std::string> keywords = {"appKW:test"};
  ParamDict analyticsParams;
  ParamDict adalytics2Params;
  ParamDict adStateParams;
  ParamDict afUserProperties;
  // Maps an AL id to an APS id, and the APS side may be empty. alIdFromAPSId() is worked out from
  // this table, so only this direction has to be filled in.
  AdUnitDictionary apsFromAl;
  float maxOnResumeLoadTime = 5.0f;
  AdUnitId bannerId = "test-banner";
  AdUnitId mrecId = "test-mrec";
  float bannerRefreshTime = 30.0f;
  BannerPosition bannerPosition;
  BannerPosition mrecPosition;
  // The default matches the fixed text returned by APPLOVIN_INTERSTITIAL_ONRESUME(). Replacing
  // this list does not change that getter, so a test that needs the two to agree must keep the id
  // in the list.
  std::vector<AdUnitId> interstitialIds = {"test-interstitial-onresume"};
  std::vector<AdUnitId> rewardedIds = {"test-rewarded"};
  std::vector<std::string> skippedAdIds;
  // Holds one placement whose key repeats the default bannerId. It is separate data: changing
  // bannerId leaves this entry as it was.
  ZUB::Helpers::OrderedDict<ParamDict> skeleton = {
      {"test-banner", ParamDict{{"cMediatorPlacementId", std::string("test-banner")}, {"cShortName", std::string("banner")}}}};

  // How often each counted hook ran, by name ("FinishInit", "HandleStartOfSession", ...).
  std::map<std::string, int> calls;
  // The texts passed to AppSpecificNativeToAppMsg, in order of arrival.
  std::vector<std::string> nativeMessages;
  // Uses find, so asking adds no entry. A hook that never ran gives 0, and so does a misspelled
  // name, so the text must match the hook's name exactly, above all where a test expects 0.
  int Calls(const std::string& hook) const {
    const auto found = calls.find(hook);
    return found == calls.end() ? 0 : found->second;
  }

  bool SUPPORTS_ONRESUME_FULL() const override { return supportsOnResumeFull; }
  // A fixed id with no field behind it; a test that needs another one has to override this.
  AdUnitId APPLOVIN_INTERSTITIAL_ONRESUME() const override { return "test-interstitial-onresume"; }
  float MAX_ONRESUME_LOAD_TIME() const override { return maxOnResumeLoadTime; }
  bool USE_APS() const override { return useAps; }
  bool SUPPORTS_BANNER() const override { return supportsBanner; }
  AdUnitId APPLOVIN_BANNER_ID() const override { return bannerId; }
  AdUnitId APPLOVIN_MREC_ID() const override { return mrecId; }
  float BANNER_REFRESH_TIME() const override { return bannerRefreshTime; }
  bool SEND_ADALYTICS2() const override { return sendAdalytics2; }
  int ADALYTICS2_SAMPLE_PCNT() const override { return adalytics2SamplePcnt; }
  bool SEND_AD_STATE_ANALYTICS() const override { return sendAdStateAnalytics; }
  int AD_STATE_SAMPLE_PCNT() const override { return adStateSamplePcnt; }
  bool SUPPORTS_REMOTE_CONTROL() const override { return supportsRemoteControl; }
  bool SHOW_USA_TC_OUTSIDE_OF_CALI() const override { return showUsaTcOutsideOfCali; }

  std::vector<AdUnitId> allALInterstitialAdIds() const override { return interstitialIds; }
  std::vector<AdUnitId> allALRewardedAdIds() const override { return rewardedIds; }
  AdUnitDictionary apsIdFromALId() const override { return apsFromAl; }
  // Turns apsFromAl round on each call, so it follows later changes to that table. Entries with no
  // APS id are skipped, as they would have no key: al-1 to aps-1 plus al-2 to nothing gives just
  // aps-1 to al-1.
  AdUnitDictionary alIdFromAPSId() const override {
    AdUnitDictionary inverted;
    for (const auto& [al, aps] : apsFromAl)
      if (aps) inverted.Set(*aps, al);
    return inverted;
  }
  std::vector<std::string> adIdsToSkipForCachingAndRefresh() const override { return skippedAdIds; }

  // An empty JSON object, not a null, so a caller can go through its members and find none.
  nlohmann::ordered_json GetPersistentDataStruct() const override { return nlohmann::ordered_json::object(); }
  // Only counted; nothing is written to the store here.
  void SaveData() override { Count("SaveData"); }
  void FinishInit() override { Count("FinishInit"); }

  void HandleStartOfSession() override { Count("HandleStartOfSession"); }
  void HandleOnApplicationFocusTrue() override { Count("HandleOnApplicationFocusTrue"); }
  void HandleOnApplicationFocusFalse() override { Count("HandleOnApplicationFocusFalse"); }
  void FirstSeshSDKsInitialized() override { Count("FirstSeshSDKsInitialized"); }
  void ATTRequestRespondedTo() override { Count("ATTRequestRespondedTo"); }
  void InitUniqueNonAdSDKs() override { Count("InitUniqueNonAdSDKs"); }
  void InitUniqueAdSDKs() override { Count("InitUniqueAdSDKs"); }
  void InitRemoteControl() override { Count("InitRemoteControl"); }
  void RemoteControlFetchedAndActivated() override { Count("RemoteControlFetchedAndActivated"); }

  ParamDict UniqueAnalyticsEventParams() const override { return analyticsParams; }
  ParamDict UniqueAdalytics2EventParams() const override { return adalytics2Params; }
  ParamDict UniqueAdStateAnalyticsEventParams() const override { return adStateParams; }
  ParamDict UniqueAFUserProperties() const override { return afUserProperties; }
  bool SetZUBTestTag() override {
    Count("SetZUBTestTag");
    return setTestTagResult;
  }

  void InitializeAppHelpers() override { Count("InitializeAppHelpers"); }
  void LogAppHelpers() override { Count("LogAppHelpers"); }
  void MigrateFromNativeIfNeeded() override { Count("MigrateFromNativeIfNeeded"); }
  // Keeps both the count and the text, so a test can check how many messages came and what they
  // said.
  void AppSpecificNativeToAppMsg(const std::string& msg) override {
    Count("AppSpecificNativeToAppMsg");
    nativeMessages.push_back(msg);
  }

  void MediatorInitAndStartupFinished() override { Count("MediatorInitAndStartupFinished"); }
  // Ignores both arguments and always agrees. A test that wants a refusal needs a subclass.
  bool ShowThisOnResumeFull(const void*, const AdUnitId&) override {
    Count("ShowThisOnResumeFull");
    return true;
  }
  bool AdGateSatisfied() const override { return adGateSatisfied; }
  bool BannerEnabled() const override { return bannerEnabled; }
  BannerPosition UniqueBannerPosition() const override { return bannerPosition; }
  BannerPosition UniqueMRecPosition() const override { return mrecPosition; }
  void HandleDeleteDataRequest() override { Count("HandleDeleteDataRequest"); }
  void EnableDoNotSell() override { Count("EnableDoNotSell"); }
  void DisableDoNotSell() override { Count("DisableDoNotSell"); }
  std::vector<std::string> GetUniqueKeywords() const override { return keywords; }
  ZUB::Helpers::OrderedDict<ParamDict> CreateAdPlacementStatesSkeleton() const override { return skeleton; }

 private:
  // A name seen for the first time starts at 0 in the map, so its first run gives 1. This changes
  // the map, so the const getters cannot call it.
  void Count(const std::string& hook) { ++calls[hook]; }
};

}  // namespace TestDoubles
