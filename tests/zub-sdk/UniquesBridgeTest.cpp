/*
 * Checks how a profile becomes the single shared instance behind the bridge and how it stops being
 * that. Init publishes the profile through Shared and finishes it, after which Invoke can reach
 * its hooks by number. The registration is static, so each test relies on the fixture starting it
 * with nothing registered. The profile double counts its calls and the fixture collects the log
 * lines, and the tests read both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace {

using TestDoubles::TestProfile;
using ZUB::Helpers::ZUBUniquesBridge;
using ZUB::Helpers::ZUBUniquesBridgeZUBFunctions;

constexpr const char* kOverwriteWarning = "!!! WARNING !!! ATTEMPTING TO OVERWRITE ZUBUniques SINGLETON !!!";

class UniquesBridgeTest : public SdkTests::SdkStoreFixture {
 protected:
  int LinesEqualTo(const std::string& text) const { return static_cast<int>(std::count(logs.begin(), logs.end(), text)); }
};

TEST_F(UniquesBridgeTest, InitRegistersTheProfileAndFinishesItOnce) {
  TestProfile profile;
  EXPECT_EQ(ZUBUniquesBridge::Shared(), nullptr);
  ZUBUniquesBridge::Init(&profile);
  EXPECT_EQ(ZUBUniquesBridge::Shared(), &profile);
  EXPECT_EQ(profile.Calls("FinishInit"), 1);
  EXPECT_EQ(LinesEqualTo(kOverwriteWarning), 0);
}

TEST_F(UniquesBridgeTest, ASecondInitIsRefusedWithTheWarningAndChangesNothing) {
  TestProfile first;
  TestProfile second;
  ZUBUniquesBridge::Init(&first);
  ZUBUniquesBridge::Init(&second);
  // Registering the same profile again counts as an overwrite too, which is why two warnings are
  // expected below: one for second, one for this call.
  ZUBUniquesBridge::Init(&first);
  EXPECT_EQ(ZUBUniquesBridge::Shared(), &first);
  EXPECT_EQ(first.Calls("FinishInit"), 1) << "asking twice still finishes once";
  EXPECT_EQ(second.Calls("FinishInit"), 0);
  EXPECT_EQ(LinesEqualTo(kOverwriteWarning), 2);
}

TEST_F(UniquesBridgeTest, ANullProfileIsLoggedAndRegistersNothing) {
  ZUBUniquesBridge::Init(nullptr);
  EXPECT_EQ(ZUBUniquesBridge::Shared(), nullptr);
  EXPECT_EQ(LogsMentioning("no app profile"), 1);
  TestProfile later;
  ZUBUniquesBridge::Init(&later);
  EXPECT_EQ(ZUBUniquesBridge::Shared(), &later) << "the null attempt did not block a real registration";
}

TEST_F(UniquesBridgeTest, InvokeCallsTheNumberedHookOnlyWhenAProfileIsRegistered) {
  EXPECT_FALSE(ZUBUniquesBridge::Invoke(ZUBUniquesBridgeZUBFunctions::HandleDeleteDataRequest));
  TestProfile profile;
  ZUBUniquesBridge::Init(&profile);
  EXPECT_TRUE(ZUBUniquesBridge::Invoke(ZUBUniquesBridgeZUBFunctions::HandleDeleteDataRequest));
  EXPECT_EQ(profile.Calls("HandleDeleteDataRequest"), 1);
  // A number with no hook behind it yields false even with a profile registered, and the count
  // below stays at 1.
  EXPECT_FALSE(ZUBUniquesBridge::Invoke(static_cast<ZUBUniquesBridgeZUBFunctions>(7)));
  EXPECT_EQ(profile.Calls("HandleDeleteDataRequest"), 1);
}

TEST_F(UniquesBridgeTest, WakingDoesNotRegisterAndADestroyedProfileIsNoLongerShared) {
  auto& host = scene->CreateGameObject("ZUBLifecycle");
  auto& profile = host.AddComponent<TestProfile>();
  EXPECT_EQ(ZUBUniquesBridge::Shared(), nullptr) << "Awake only logs";
  EXPECT_EQ(profile.Calls("FinishInit"), 0);
  ZUBUniquesBridge::Init(&profile);
  ASSERT_EQ(ZUBUniquesBridge::Shared(), &profile);
  // Shared must be null straight after this call, with no frame run in between.
  scene->Destroy(host);
  EXPECT_EQ(ZUBUniquesBridge::Shared(), nullptr);
}

}  // namespace
