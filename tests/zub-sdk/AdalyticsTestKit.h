#pragma once
// What the ad analytics tests stand on: the SDK's ground with its start-up needs, a registered
// test profile and ad helper on the lifecycle's object, the two sampling draws scripted, and a
// relaunch over the same store.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/scene/GameObject.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace AdalyticsTests {

using Names = std::vector<std::string>;
using ZUB::Helpers::ZUBAdalytics;
using ZUB::Helpers::ZUBAdHelper;

class AdalyticsFixture : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    StartProcess();
    ScriptDraws({});
  }
  void TearDown() override {
    scene.reset();
    ZUBAdalytics::ResetProcessState();
    ZUBAdHelper::ResetProcessState();
    SdkStoreFixture::TearDown();
  }

  // The next sampling draws, in order; once they run out every draw is 100 (the default from
  // SetUp, so the profile's 100 % samples every test in).
  void ScriptDraws(std::deque<int> draws) {
    auto script = std::make_shared<std::deque<int>>(std::move(draws));
    ZUBAdalytics::SetSampleDrawForTests([script] {
      if (script->empty()) return 100;
      const int next = script->front();
      script->pop_front();
      return next;
    });
  }

  // Init of the ad analytics (and the ad helper, for its placement states) in this process.
  ZUBAdalytics& Launch() {
    ZUBAdalytics::Shared().Init();
    ZUBAdHelper::Shared().Init();
    return ZUBAdalytics::Shared();
  }
  // Saves, ends the process and starts a fresh one over the same store; the sampling script
  // is gone with it. The profile keeps the answers of the old one.
  void Relaunch() {
    ZUBAdalytics::Shared().SaveData();
    const Answers answers{profile->sendAdalytics2, profile->adalytics2SamplePcnt, profile->sendAdStateAnalytics,
                          profile->adStateSamplePcnt, profile->adGateSatisfied};
    scene.reset();
    ZUBAdalytics::ResetProcessState();
    ZUBAdHelper::ResetProcessState();
    ZUBAnalytics::ResetProcessState();
    StartProcess();
    CopyAnswers(answers);
  }

  ZUBAdalytics& Service() { return ZUBAdalytics::Shared(); }
  // Writes one key of the ad helper's state of `unit` (made when missing).
  void SetState(const std::string& unit, const std::string& key, ZUB::Helpers::ParamValue value) {
    auto& states = ZUBAdHelper::Shared().adPlacementStates;
    const ZUB::Helpers::ParamDict* found = states.Find(unit);
    ZUB::Helpers::ParamDict state = found ? *found : ZUB::Helpers::ParamDict{};
    state.Set(key, std::move(value));
    states.Set(unit, std::move(state));
  }

  std::vector<TestDoubles::ServiceCall> AnalyticsEvents() const { return services.log->AnalyticsEvents(); }
  std::vector<TestDoubles::ServiceCall> AttributionEvents() const { return services.log->AttributionEvents(); }
  Names AnalyticsNames() const { return TestDoubles::NamesOf(AnalyticsEvents()); }
  Names AttributionNames() const { return TestDoubles::NamesOf(AttributionEvents()); }
  // The one attribution event named `name` (a failure when there is not exactly one).
  TestDoubles::ServiceCall OnlyAttribution(const std::string& name) const {
    const auto found = TestDoubles::Named(AttributionEvents(), name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? TestDoubles::ServiceCall{} : found.front();
  }
  // The text of the attribution parameter `key` of `call`, "<absent>" when it has none.
  static std::string TextOf(const TestDoubles::ServiceCall& call, const std::string& key) {
    const std::string* text = call.Text(key);
    return text ? *text : "<absent>";
  }

  // The SDK's debug lines (developer mode) in order: they go to the native log.
  Names DebugLines() const {
    Names lines;
    for (const auto& call : quietNative->CallsOf("nativeLogAndroid"))
      for (const auto& arg : call.args)
        if (const auto* line = std::get_if<std::string>(&arg)) lines.push_back(*line);
    return lines;
  }
  int DebugLinesHolding(const std::string& part) const {
    int count = 0;
    for (const std::string& line : DebugLines()) count += line.find(part) != std::string::npos;
    return count;
  }
  int DebugLinesExactly(const std::string& text) const {
    int count = 0;
    for (const std::string& line : DebugLines()) count += line == text;
    return count;
  }
  std::string AllDebugLines() const {
    std::string all;
    for (const std::string& line : DebugLines()) all += line + "\n";
    return all;
  }

  nlohmann::ordered_json StoredRecord() const {
    return nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBAdalytics::SAVE_KEY, "{}"));
  }

  TestDoubles::TestProfile* profile = nullptr;

 private:
  struct Answers {
    bool sendAdalytics2;
    int adalytics2SamplePcnt;
    bool sendAdStateAnalytics;
    int adStateSamplePcnt;
    bool adGateSatisfied;
  };
  void StartProcess() {
    scene = std::make_unique<Engine::Scene>();
    auto& host = scene->CreateGameObject("ZUBLifecycle");
    profile = &host.AddComponent<TestDoubles::TestProfile>();
    ZUB::Helpers::ZUBUniquesBridge::Init(profile);
  }
  void CopyAnswers(const Answers& answers) {
    profile->sendAdalytics2 = answers.sendAdalytics2;
    profile->adalytics2SamplePcnt = answers.adalytics2SamplePcnt;
    profile->sendAdStateAnalytics = answers.sendAdStateAnalytics;
    profile->adStateSamplePcnt = answers.adStateSamplePcnt;
    profile->adGateSatisfied = answers.adGateSatisfied;
  }
};

}  // namespace AdalyticsTests
