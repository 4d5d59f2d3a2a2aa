#pragma once
// What the analytics tests stand on: the SDK's ground with its start-up needs, the test profile
// taught to assign a tag, and a scene whose lifecycle object hosts the profile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace AnalyticsTests {

using SdkTests::kInstallMs;

// The test profile, assigning a tag as the game's does when the record has none.
class TaggingProfile final : public TestDoubles::TestProfile {
 public:
  TaggingProfile() { setTestTagResult = true; }
  std::string tagToAssign = ",pd50,";
  // The record's tag each time the hook ran.
  std::vector<std::optional<std::string>> tagsSeen;

  bool SetZUBTestTag() override {
    auto& tag = ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag;
    tagsSeen.push_back(tag);
    if (!tag || tag->empty()) tag = tagToAssign;
    return TestProfile::SetZUBTestTag();
  }
};

class AnalyticsFixture : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    ZUBAnalytics::ResetProcessState();
    scene = std::make_unique<Engine::Scene>();
    host = &scene->CreateGameObject("ZUBLifecycle");
  }

  ZUBAnalytics& Service() { return ZUBAnalytics::Shared(); }
  // A registered profile on the lifecycle's object.
  TaggingProfile& Profile() {
    if (!profile) {
      profile = &host->AddComponent<TaggingProfile>();
      ZUB::Helpers::ZUBUniquesBridge::Init(profile);
    }
    return *profile;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60);
  }
  // --- what reached the services
  std::vector<TestDoubles::ServiceCall> AnalyticsEvents() const { return services.log->AnalyticsEvents(); }
  std::vector<TestDoubles::ServiceCall> AttributionEvents() const { return services.log->AttributionEvents(); }
  std::vector<std::string> AnalyticsNames() const { return TestDoubles::NamesOf(AnalyticsEvents()); }
  std::vector<std::string> AttributionNames() const { return TestDoubles::NamesOf(AttributionEvents()); }
  // The values of one service's calls of `call` (ids, property values).
  std::vector<std::string> Values(const std::string& service, const std::string& call) const {
    std::vector<std::string> values;
    for (const auto& entry : services.log->Of(service, call)) values.push_back(entry.value);
    return values;
  }
  std::vector<std::pair<std::string, std::string>> UserProperties() const {
    std::vector<std::pair<std::string, std::string>> properties;
    for (const auto& entry : services.log->Of("analytics", "SetUserProperty")) properties.emplace_back(entry.name, entry.value);
    return properties;
  }

  nlohmann::ordered_json StoredRecord() const {
    return nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBAnalytics::SAVE_KEY, "{}"));
  }

  Engine::GameObject* host = nullptr;
  TaggingProfile* profile = nullptr;
};

}  // namespace AnalyticsTests
