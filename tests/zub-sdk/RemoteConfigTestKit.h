#pragma once
// What the remote configuration tests stand on: the SDK's ground with a recording remote config
// service, a registered test profile on the lifecycle's object, the native class recording the
// SDK's log lines, and launches that keep the save store (a new process).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "services/RemoteConfig/RemoteConfigService.h"
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/NativeMiscStandIn.h"
#include "zub-sdk/RemoteConfigDouble.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace RemoteConfigTests {

using SdkTests::kInstallMs;
using ZUB::Helpers::ZUBRemoteConfig;
using Services::LastFetchStatus;
// A value as the analytics service receives it.
using Value = decltype(Services::AnalyticsParameter::value);

class RemoteConfigFixture : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SetUpGround();
    UseStartUpGround();
    auto service = std::make_unique<TestDoubles::RecordingRemoteConfig>();
    rc = service.get();
    Services::InstallRemoteConfig(std::move(service));
    Launch();
  }
  void TearDown() override {
    scene.reset();
    Services::InstallRemoteConfig(nullptr);
    ZUBRemoteConfig::ResetProcessState();
    SdkStoreFixture::TearDown();
  }

  // A new process over the same store: fresh scene, profile and services, nothing sent yet.
  void Launch() {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUBRemoteConfig::ResetProcessState();
    services.log->calls.clear();
    native.state().calls.clear();
    scene = std::make_unique<Engine::Scene>();
    auto& host = scene->CreateGameObject("ZUBLifecycle");
    profile = &host.AddComponent<TestDoubles::TestProfile>();
    ZUB::Helpers::ZUBUniquesBridge::Init(profile);
    ZUBRemoteConfig::Init();
  }

  ZUBRemoteConfig& RC() { return ZUBRemoteConfig::Shared(); }
  // The game's defaults handed over, which starts the launch's fetch.
  void InitWithDefaults() { RC().InitRemoteConfig({{"ads_mediator", "APPLOVIN"}}); }
  // Fetch `fetch` succeeds and its activation (the next one asked) completes.
  void FetchAndActivate(std::size_t fetch, bool somethingNew) {
    const std::size_t activation = rc->Activations();
    rc->SucceedFetch(fetch);
    ASSERT_EQ(rc->Activations(), activation + 1) << "a successful fetch asks for an activation";
    rc->CompleteActivation(activation, somethingNew);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60);
  }

  std::vector<std::string> AnalyticsNames() const { return TestDoubles::NamesOf(services.log->AnalyticsEvents()); }
  std::vector<std::string> AttributionNames() const {
    return TestDoubles::NamesOf(services.log->AttributionEvents());
  }
  // The events of either service named `name`.
  std::vector<TestDoubles::ServiceCall> Sent(const std::string& service, const std::string& name) const {
    return TestDoubles::Named(services.log->Of(service, service == "analytics" ? "LogEvent" : "SendEvent"), name);
  }
  int SentCount(const std::string& service, const std::string& name) const {
    return static_cast<int>(Sent(service, name).size());
  }
  // The SDK's debug lines (developer mode) written since the launch.
  bool Logged(const std::string& text) const {
    for (const auto& call : native.CallsOf("nativeLogAndroid"))
      for (const auto& arg : call.args)
        if (const auto* line = std::get_if<std::string>(&arg); line && line->find(text) != std::string::npos)
          return true;
    return false;
  }

  TestDoubles::NativeMiscStandIn native;  // registered before the ground, so it is the one used
  TestDoubles::RecordingRemoteConfig* rc = nullptr;
  TestDoubles::TestProfile* profile = nullptr;
};

}  // namespace RemoteConfigTests
