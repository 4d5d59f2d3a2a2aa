#pragma once
// What the ad helper tests stand on: the SDK's ground with its start-up needs, recording ad
// services whose events the test raises, and a scene whose lifecycle object hosts the test
// profile (two interstitial units, the app-open one among them, one rewarded unit and one unit
// that is in the skeleton but in neither list), the ad analytics and the helper after Init.
// Real time moves only with Frames(); the clock moves with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace AdHelperTests {

using Services::AdFormat;
using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ParamValue;
using ZUB::Helpers::ZUBAdHelper;

inline const std::string kInter = "inter-a";
inline const std::string kOnResume = "test-interstitial-onresume";
inline const std::string kRewarded = "test-rewarded";
inline const std::string kElsewhere = "unit-in-no-list";
inline const std::string kBanner = "test-banner";  // the test profile's banner unit

// What the helper's delegates raised, in order: (delegate, unit).
struct DelegateLog {
  std::vector<std::pair<std::string, std::string>> events;
  ParamDict lastRewardExtras;
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.first);
    return names;
  }
};

class AdHelperFixture : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    ads.Install();
    scene = std::make_unique<Engine::Scene>();
    host = &scene->CreateGameObject("ZUBLifecycle");
    profile = &host->AddComponent<TestDoubles::TestProfile>();
    profile->interstitialIds = {kInter, kOnResume};
    profile->rewardedIds = {kRewarded};
    for (const std::string& unit : {kInter, kOnResume, kRewarded, kElsewhere})
      profile->skeleton.Set(unit, ParamDict{{"cMediatorPlacementId", unit}, {"cShortName", "short-" + unit}});
    ZUB::Helpers::ZUBUniquesBridge::Init(profile);
    ZUB::Helpers::ZUBAdalytics::Shared().Data.sendAdStateAnalytics = true;
    helper = &ZUBAdHelper::Shared();
    helper->Init();
    Subscribe();
  }
  void TearDown() override {
    SdkStoreFixture::TearDown();
    ads.Uninstall();
  }

  // The ad services started and the mediation service answered: every unit is prefetched.
  void StartAds() {
    helper->mediator = "APPLOVIN";
    helper->mediatorInitialized = true;
    helper->FinishMediatorInitAndStartup();
  }
  // Starts the ads with every fullscreen unit loaded, and forgets those calls.
  void StartAdsLoaded() {
    StartAds();
    for (const std::string& unit : {kInter, kOnResume}) Mediation().Loaded(AdFormat::Interstitial, unit);
    Mediation().Loaded(AdFormat::Rewarded, kRewarded);
    Forget();
  }
  void Forget() {
    Mediation().calls.clear();
    delegates.events.clear();
    services.log->calls.clear();
    crashes->lines.clear();
  }

  // Frames of `dt` seconds of real time, the clock moving with them.
  void Frames(double seconds, float dt = 0.25f) {
    for (double passed = 0; passed < seconds - 1e-9; passed += dt) {
      now += static_cast<int64_t>(dt * 1000);
      scene->Step(dt);
    }
  }

  TestDoubles::RecordingAdMediation& Mediation() { return *ads.mediation; }
  TestDoubles::RecordingHeaderBidding& Bidding() { return *ads.bidding; }

  // --- what the helper recorded and sent
  template <class T>
  T State(const std::string& unit, const std::string& key) const {
    const ParamDict* state = helper->adPlacementStates.Find(unit);
    const ParamValue* value = state ? state->Find(key) : nullptr;
    const T* typed = value ? std::get_if<T>(value) : nullptr;
    return typed ? *typed : T{};
  }
  // Placement state events of `name` (they reach the attribution service), by placement.
  std::vector<std::string> AdStateEvents(const std::string& name) const {
    std::vector<std::string> units;
    for (const auto& event : services.log->AttributionEvents())
      if (event.name == name) units.push_back(event.Text("cMediatorPlacementId") ? *event.Text("cMediatorPlacementId") : "?");
    return units;
  }
  std::vector<std::string> AnalyticsNames() const { return TestDoubles::NamesOf(services.log->AnalyticsEvents()); }
  bool HasCrumb(int number) const {
    return std::count(crashes->lines.begin(), crashes->lines.end(), "ZUBAdHelper " + std::to_string(number)) > 0;
  }
  std::vector<std::string> LoadsOf(AdFormat format) const {
    std::vector<std::string> units;
    for (const auto& call : ads.mediation->Of("LoadAd"))
      if (call.format == format) units.push_back(call.unit);
    return units;
  }

  Engine::GameObject* host = nullptr;
  TestDoubles::TestProfile* profile = nullptr;
  ZUBAdHelper* helper = nullptr;
  TestDoubles::AdServiceDoubles ads;
  DelegateLog delegates;

 private:
  void Subscribe() {
    auto record = [this](const char* name) {
      return [this, name](const std::string& unit, const ParamDict& extras) {
        delegates.events.emplace_back(name, unit);
        if (std::string(name) == "rewardEarned") delegates.lastRewardExtras = extras;
      };
    };
    helper->delFullLoaded.Subscribe(record("loaded"));
    helper->delFullShown.Subscribe(record("shown"));
    helper->delFullFailedToShow.Subscribe(record("failedToShow"));
    helper->delFullDismissed.Subscribe(record("dismissed"));
    helper->delFullRewardEarned.Subscribe(record("rewardEarned"));
  }
};

}  // namespace AdHelperTests
