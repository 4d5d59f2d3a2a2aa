// The SDK's scene objects: the lifecycle's start-up finds the profile on its child, once.
#include <gtest/gtest.h>

#include "app/SdkScene.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/LifecycleTestKit.h"

namespace {

// BuildSdk is given the profile only as a type, so these globals are how a profile reaches the
// running test's list and crash recorder. SetUp points them at the fixture; both must be set
// before a profile wakes or registers.
std::vector<std::string>* gOrder = nullptr;
LifecycleTests::RecordingCrashes* gCrashes = nullptr;

// Notes its Awake and FinishInit, and whether the lifecycle's start-up had ended by then.
class OrderedProfile final : public TestDoubles::TestProfile {
 public:
  // The base runs first, so the test double keeps its own behaviour and the note is added once
  // that work is done.
  void FinishInit() override {
    TestProfile::FinishInit();
    Note("FinishInit");
  }

 protected:
  void Awake() override {
    TestProfile::Awake();
    Note("Awake");
  }

 private:
  // Start-up counts as ended once the crash recorder holds the line "ZUBLifecycle 44". A call
  // before that line is stored as "Awake during start-up", for example, and a later one as "Awake
  // after start-up".
  static void Note(const std::string& call) {
    const auto& lines = gCrashes->lines;
    const bool ended = std::find(lines.begin(), lines.end(), "ZUBLifecycle 44") != lines.end();
    gOrder->push_back(call + (ended ? " after start-up" : " during start-up"));
  }
};

class SdkScene : public LifecycleTests::LifecycleFixture {
 protected:
  // The base must go first, since the crash recorder copied into the global comes from it.
  void SetUp() override {
    LifecycleFixture::SetUp();
    gOrder = &order;
    gCrashes = crashes;
    scene = std::make_unique<Engine::Scene>();
  }
  // The globals are cleared last, so a note made while the base tears down still finds its
  // targets.
  void TearDown() override {
    LifecycleFixture::TearDown();
    gOrder = nullptr;
    gCrashes = nullptr;
  }
  std::vector<std::string> order;
};

TEST_F(SdkScene, TheLifecycleFindsItsChildProfileDuringItsOwnStartUp) {
  const App::SdkScene sdk = App::BuildSdk<OrderedProfile>(*scene);

  ASSERT_NE(sdk.lifecycle, nullptr);
  EXPECT_EQ(ZUBLifecycle::Shared(), sdk.lifecycle);
  EXPECT_EQ(ZUB::Helpers::ZUBUniquesBridge::Shared(), sdk.profile);
  EXPECT_EQ(sdk.root->name(), "ZUBLifecycle");
  EXPECT_TRUE(sdk.root->activeInHierarchy());
  EXPECT_EQ(scene->Find("ZUBLifecycle/ZUBUniques"), &sdk.profile->gameObject());
  EXPECT_EQ(scene->Find("ZUBLifecycle")->GetComponent<ZUBAnalytics>(), &ZUBAnalytics::Shared())
      << "the services live on the lifecycle's object";
  // The profile is registered by the lifecycle's start-up, first, and wakes once.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "FinishInit during start-up");
  // Matching only the start of each note counts calls both during and after start-up, so a second
  // wake at either time fails.
  EXPECT_EQ(std::count_if(order.begin(), order.end(), [](const std::string& n) { return n.rfind("Awake", 0) == 0; }), 1);
  EXPECT_EQ(std::count_if(order.begin(), order.end(), [](const std::string& n) { return n.rfind("FinishInit", 0) == 0; }), 1);
  // The cast is valid because BuildSdk was instantiated with OrderedProfile.
  EXPECT_EQ(static_cast<OrderedProfile*>(sdk.profile)->Calls("HandleStartOfSession"), 1);
}

TEST_F(SdkScene, ASecondBuildLeavesTheFirstLifecycleInCharge) {
  const App::SdkScene first = App::BuildSdk<OrderedProfile>(*scene);
  const auto sessions = Record().cLTSeshCount;
  // Drops the first build's notes, so that what follows concerns the second build only.
  order.clear();
  App::BuildSdk<OrderedProfile>(*scene);

  EXPECT_EQ(ZUBLifecycle::Shared(), first.lifecycle);
  EXPECT_EQ(ZUB::Helpers::ZUBUniquesBridge::Shared(), first.profile);
  EXPECT_EQ(Record().cLTSeshCount, sessions);
  // The first build's marker line is still in the recorder, so a registration by the second build
  // would be noted with this text.
  EXPECT_EQ(std::count(order.begin(), order.end(), "FinishInit after start-up"), 0) << "never registered";
  const std::vector<Engine::GameObject*> roots = scene->rootObjects();
  EXPECT_EQ(std::count_if(roots.begin(), roots.end(),
                          [](const Engine::GameObject* o) { return o->name() == "ZUBLifecycle"; }),
            1)
      << "the second object is gone";
}

}  // namespace
