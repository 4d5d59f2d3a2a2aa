#include "zub-sdk/Helpers/ZUBAdHelper.h"

#include <algorithm>
#include <array>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {

using ZUB::Saving::ZUBSave;

ZUBAdHelper& ZUBAdHelper::Shared() {
  return SharedOnLifecycleObject(_shared, "ZUBAdHelper", "ads run without timed routines");
}

ZUBAdHelper::~ZUBAdHelper() {
  if (_shared == this) _shared = nullptr;
}

void ZUBAdHelper::Awake() {
  if (!_shared) _shared = this;
}

void ZUBAdHelper::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

void ZUBAdHelper::ResetProcessState() {
  _isInitialized = false;
  _currentRewardedAdPlacement.reset();
}

void ZUBAdHelper::Init() {
  if (_isInitialized) return;
  ZUB_LOGC("Init");
  anyBannerLoadedInSession = false;
  anyMRecLoadedInSession = false;
  mediator = "NOT_SET";
  fullPresenting = false;
  mediatorInitialized = false;
  _lastNonRewardedFullImpTimestamp = 0;
  adPlacementStates = {};
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) {
    for (const auto& [unit, skeleton] : profile->CreateAdPlacementStatesSkeleton()) {
      ParamDict state = skeleton;
      state.Set("cState", std::string("never_requested"));
      state.Set("cNotes", std::string("none"));
      state.Set("cReqOrigin", std::string("never_requested"));
      state.Set("cNetworkAdUnitId", std::string("none"));
      state.Set("cReqAttemptSinceLastImp", int32_t{-1});
      for (const char* key : {"_lastReqMillis", "_lastPostImpFirstAttemptMillis",
                              "_lastPostShouldShowFirstAttemptMillis", "_lastImpStartMillis"})
        state.Set(key, int64_t{-1});
      state.Set("_justRegisteredImpression", true);
      state.Set("_justRegisteredShouldShow", true);
      adPlacementStates.Set(unit, std::move(state));
    }
  } else {
    Engine::Log::Warning("[ZUBAdHelper] - Init without an app profile: no placement states");
  }
  _maxFullIdsWithAnApsAdRequest.clear();
  _isInitialized = true;
}

// --- incentivised sources

namespace {

std::string SavedUpper(const std::string& key) {
  std::string value = ZUBSave::LoadString(key, "zub-null");
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return value;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> needles) {
  return std::any_of(needles.begin(), needles.end(),
                     [&](const char* needle) { return text.find(needle) != std::string::npos; });
}

bool IncentMediaSource() {
  return ContainsAny(SavedUpper("AF_Attr-mediaSource"), {"ADACTION", "TAPJOY", "ENGAGEREWARDS", "INBOXDOLLAR", "ADJOE"});
}

bool IncentText(const std::string& key) { return ContainsAny(SavedUpper(key), {"REWARDED", "INCENT"}); }

}  // namespace

bool ZUBAdHelper::AlwaysShowAds() {
  return IncentMediaSource() || IncentText("AF_Attr-campaign") || IncentText("AF_Attr-sub5");
}

bool ZUBAdHelper::IsIncent() { return IncentMediaSource() || IncentText("AF_Attr-sub1"); }

}  // namespace ZUB::Helpers
