// The game's profile and remote configuration: its defaults start the launch's fetch, and
// every successful activation re-derives and saves the test tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProfileFixture.h"
#include "services/RemoteConfig/RemoteConfigService.h"
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"
#include "zub-sdk/RemoteConfigDouble.h"

namespace {

using ZUB::Helpers::ZUBRemoteConfig;
using ZUB::Saving::ZUBSave;

// Runs the profile against a recording remote config, so a test decides when a fetch or an
// activation ends and with what result.
class RemoteConfigProfileTest : public TestSupport::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    auto service = std::make_unique<TestDoubles::RecordingRemoteConfig>();
    // Taken before the move: Services owns the double afterwards, and this pointer only observes
    // it.
    rc = service.get();
    Services::InstallRemoteConfig(std::move(service));
    ZUBRemoteConfig::ResetProcessState();
    ZUBRemoteConfig::Init();
  }
  void TearDown() override {
    // The scene goes first, while the double is still installed, so nothing in it outlives the
    // service.
    scene.reset();
    Services::InstallRemoteConfig(nullptr);
    ZUBRemoteConfig::ResetProcessState();
    ProfileTest::TearDown();
  }
  std::string StoredTag() const {
    // The "{}" default turns a missing save into an empty object, so the tag reads as an empty
    // string instead of the parse throwing.
    const auto stored = nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUB::Helpers::ZUBAnalytics::SAVE_KEY, "{}"));
    return stored.value("zubTestTag", std::string());
  }

  TestDoubles::RecordingRemoteConfig* rc = nullptr;
};

TEST_F(RemoteConfigProfileTest, RemoteControlHandsOverTheMediatorDefaultAndFetches) {
  ASSERT_TRUE(profile->SUPPORTS_REMOTE_CONTROL());
  profile->InitRemoteControl();
  ASSERT_EQ(rc->defaultsSet.size(), 1u);
  EXPECT_EQ(rc->defaultsSet[0], (TestDoubles::RecordingRemoteConfig::Defaults{{"ads_mediator", "APPLOVIN"}}));
  EXPECT_EQ(rc->Fetches(), 1u);
}

TEST_F(RemoteConfigProfileTest, AnActivationReDerivesTheTestTagFromTheAttributionAndSavesIt) {
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  record.zubTestTag = ",gs02,lc01,gm01,";
  profile->InitRemoteControl();
  // The install's attribution arrives while the fetch is out.
  ZUBSave::SaveString("AF_Attr-sub1", "lc04a");
  // Both steps must succeed before the tag changes. Here lc01 is dropped, gs02 and gm01 keep their
  // order, and "lc04a" is added at the end as lc04.
  rc->SucceedFetch(0);
  rc->CompleteActivation(0, false);

  EXPECT_EQ(record.zubTestTag, std::string(",gs02,gm01,lc04,"));
  EXPECT_EQ(StoredTag(), ",gs02,gm01,lc04,") << "the analytics record is saved with it";
}

TEST_F(RemoteConfigProfileTest, AFailedFetchLeavesTheTestTagAlone) {
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  record.zubTestTag = ",gs02,lc01,gm01,";
  profile->InitRemoteControl();
  // With this attribution stored a derivation would change the tag, so an unchanged tag shows that
  // none ran.
  ZUBSave::SaveString("AF_Attr-sub1", "lc04a");
  rc->CompleteFetch(0, Services::LastFetchStatus::Failure, {Services::TaskOutcome::Failed, "offline"},
                    Services::FetchFailureReason::Error);
  EXPECT_EQ(record.zubTestTag, std::string(",gs02,lc01,gm01,"));
  EXPECT_EQ(Count("cRemoteConfigFailedToLoad"), 1);
}

}  // namespace
