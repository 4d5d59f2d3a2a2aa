// Remote configuration in the SDK's start-up: started only for a profile that supports it, in
// its place among the non-ad services, and never holding the launch up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "services/RemoteConfig/RemoteConfigService.h"
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"
#include "zub-sdk/LifecycleTestKit.h"
#include "zub-sdk/RemoteConfigDouble.h"

namespace {

using ZUB::Helpers::ZUBRemoteConfig;

// A profile whose remote-control start hands over defaults, as an app's does.
class RemoteControlProfile final : public TestDoubles::TestProfile {
 public:
  // SUPPORTS_REMOTE_CONTROL() answers from this flag, and the base profile leaves it false.
  // Setting it in the constructor means it already holds when the launch first asks.
  RemoteControlProfile() { supportsRemoteControl = true; }
  void InitRemoteControl() override {
    TestProfile::InitRemoteControl();
    // Sampled before the defaults are handed over, since that step makes the first request.
    // HasShared() is tested first so that Shared() is not reached without an instance.
    initRemoteControlAfterInit = ZUBRemoteConfig::HasShared() && ZUBRemoteConfig::Shared().requests() == 0;
    ZUBRemoteConfig::Shared().InitRemoteConfig({{"ads_mediator", "APPLOVIN"}});
  }
  bool initRemoteControlAfterInit = false;
};

// Each test launches by itself after SetUp, so it can choose the profile type first.
class RemoteConfigStartupTest : public LifecycleTests::LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    auto service = std::make_unique<TestDoubles::RecordingRemoteConfig>();
    // The pointer is taken before the move, because ownership then passes to the installed
    // service. It is borrowed and must not be used once TearDown has replaced the service.
    rc = service.get();
    Services::InstallRemoteConfig(std::move(service));
    ZUBRemoteConfig::ResetProcessState();
  }
  void TearDown() override {
    // The scene goes first, so that its components are destroyed while the recording service is
    // still installed.
    scene.reset();
    Services::InstallRemoteConfig(nullptr);
    ZUBRemoteConfig::ResetProcessState();
    LifecycleFixture::TearDown();
  }

  TestDoubles::RecordingRemoteConfig* rc = nullptr;
};

TEST_F(RemoteConfigStartupTest, ASupportingProfileStartsRemoteControlOnTheInitialisedService) {
  auto& app = LaunchWith<RemoteControlProfile>();
  EXPECT_EQ(app.Calls("InitRemoteControl"), 1);
  EXPECT_TRUE(app.initRemoteControlAfterInit) << "the service exists and is initialised first";
  ASSERT_EQ(rc->Fetches(), 1u);
  // An ASSERT, because the next check goes through Shared() and needs the instance to exist.
  ASSERT_TRUE(ZUBRemoteConfig::HasShared());
  EXPECT_EQ(&ZUBRemoteConfig::Shared().gameObject(), root) << "a component of the lifecycle's object";
  EXPECT_EQ(Sent("cRemoteConfigFailedToLoad"), 0) << "nothing is reported before the answer";
}

TEST_F(RemoteConfigStartupTest, AProfileWithoutRemoteControlStartsNothing) {
  Launch();
  EXPECT_EQ(profile->Calls("InitRemoteControl"), 0);
  EXPECT_FALSE(ZUBRemoteConfig::HasShared());
  EXPECT_TRUE(rc->defaultsSet.empty());
  EXPECT_EQ(rc->Fetches(), 0u);
}

TEST_F(RemoteConfigStartupTest, AFetchThatNeverAnswersLeavesTheLaunchAndTheFramesRunning) {
  LaunchWith<RemoteControlProfile>();
  EXPECT_EQ(Sent("cColdLaunch"), 1) << "the start-up finished without the fetch";
  // The test never answers fetch 0, so it stays pending through all these steps.
  Run(30);
  EXPECT_TRUE(ZUBRemoteConfig::Shared().fetchInProgress());
  EXPECT_EQ(Sent("cRemoteConfigFailedToLoad") + Sent("cRemoteConfigLoadedFirst"), 0);
  // Asked while the first fetch is still open, so the count must go from 1 to 2.
  ZUBRemoteConfig::Shared().FetchAndActivateServerValues();
  EXPECT_EQ(rc->Fetches(), 2u) << "the unanswered fetch does not block a later one";
}

TEST_F(RemoteConfigStartupTest, EveryLaunchFetchesOnceAndALateAnswerIsActivated) {
  auto& app = LaunchWith<RemoteControlProfile>();
  Run(3);
  rc->SucceedFetch(0);
  // Stops the test here if no activation was recorded, since the next line completes activation 0.
  ASSERT_EQ(rc->Activations(), 1u);
  rc->CompleteActivation(0, true);
  EXPECT_EQ(Sent("cRemoteConfigLoadedFirst"), 1);
  EXPECT_EQ(app.Calls("RemoteControlFetchedAndActivated"), 1);
  // AnalyticsEvents() returns a new vector by value. Binding it once keeps that copy alive and
  // makes begin() and end() belong to the same container.
  const auto& loaded = services.log->AnalyticsEvents();
  const auto event = std::find_if(loaded.begin(), loaded.end(),
                                  [](const auto& call) { return call.name == "cRemoteConfigLoadedFirst"; });
  ASSERT_NE(event, loaded.end());
  // Starts false, so a missing parameter fails the check just as a wrong number does.
  bool sawSeconds = false;
  for (const auto& parameter : event->analyticsParameters)
    if (parameter.name == "cSecondsToLoad") sawSeconds = std::get<double>(parameter.value) == 3.0;
  EXPECT_TRUE(sawSeconds) << "three seconds of frames and clock";

  // The double stays installed across both launches, so its fetch total reaches 2 while the new
  // launch's own request count is 1.
  LaunchWith<RemoteControlProfile>();
  EXPECT_EQ(rc->Fetches(), 2u);
  EXPECT_EQ(ZUBRemoteConfig::Shared().requests(), 1) << "counted since this launch";
}

}  // namespace
