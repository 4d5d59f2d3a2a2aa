// The bonus experience slider of the offer-mode game-over screen: its zones, the marker's run
// between its bounds, readiness, and one request and one grant per activation through the real
// ad helper over recording ad services (taps through the pointer, the ad's answers raised as
// the mediation service raises them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "TrayPointer.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/InputManager.h"
#include "game/Levels/BonusXPManager.h"
#include "game/Levels/LevelManager.h"
#include "game/OfferManager.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace {

using Services::AdFormat;
using ZUB::Helpers::ZUBAdHelper;

// One id serves for the specials, the loaded ad and the recorded calls, so the answers raised by a
// test reach the unit the helper was set up with.
constexpr const char* kRewarded = "bonus-rewarded";

// Drives the slider through the real ad helper while the ad services only record calls. A test
// calls Build first, since `helper`, `bonus` and `marker` are null before it, then raises the ad's
// answers by hand through `ads.mediation`.
class BonusXPTest : public TestSupport::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    Engine::Time::Reset();
    Engine::Input::Reset();
    LevelManager::ResetForTests();
    // The unit id has to be in the specials before Build initializes the helper. The text is
    // joined in pieces so that the id appears only in kRewarded.
    Specials::InitializeSpecials(std::string(R"({"APPLOVIN_REWARDED_CNTU": ")") + kRewarded + "\"}");
    ads.Install();
  }
  void TearDown() override {
    // The scene goes first, while the helper is still whole, because the slider unsubscribes from
    // the helper's events when it is destroyed.
    scene.reset();
    ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ads.Uninstall();
    Specials::InitializeSpecials("{}");
    LevelManager::ResetForTests();
    Engine::Input::Reset();
    ProfileTest::TearDown();
  }

  // The slider on a screen with a camera and the pointer, in offer mode or not; its first
  // frame has run (inactive, subscribed). The rewarded unit is loaded.
  void Build(bool offerMode = true) {
    // The two tags differ only in cc30, and the ad is loaded under both, so a difference in
    // behaviour comes from offer mode alone.
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = offerMode ? ",cc30,at01," : ",at01,";
    auto& cameraObject = scene->CreateGameObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    cameraObject.AddComponent<Engine::Camera>().orthographicSize = 8;
    auto& game = scene->CreateGameObject("Game");
    game.AddComponent<InputManager>();
    game.AddComponent<OfferManager>();
    helper = &ZUBAdHelper::Shared();
    helper->Init();
    // Stands in for the mediation service's own start: the mediator is named and marked as ready
    // before the startup is finished, and only then is an ad reported as loaded.
    helper->mediator = "APPLOVIN";
    helper->mediatorInitialized = true;
    helper->FinishMediatorInitAndStartup();
    ads.mediation->Loaded(AdFormat::Rewarded, kRewarded);
    // Calls made during startup are dropped, so a test finds only the requests it caused itself.
    ads.mediation->calls.clear();

    auto& sliderObject = scene->CreateGameObject("Bonus XP");
    bonus = &sliderObject.AddComponent<BonusXPManager>();
    bonus->sr = &sliderObject.AddComponent<Engine::SpriteRenderer>(nullptr, 0);
    bonus->availableSprite = &available;
    bonus->unavailableSprite = &unavailable;
    auto& tap = scene->CreateGameObject("Tap", &sliderObject.transform());
    // The centre of the tap area is the very point that Tap presses.
    tap.transform().SetLocalPosition({0, -3, 0});
    bonus->rewardTapHitbox = &tap.AddComponent<Engine::BoxCollider2D>();
    bonus->rewardTapHitbox->size = {4, 2};
    marker = &scene->CreateGameObject("Marker", &sliderObject.transform()).transform();
    bonus->sliderTransform = marker;
    // At speed 4 a frame of 0.25 s moves the marker one unit, and the bounds are -2 and 2.
    bonus->maxX = 2;
    bonus->speed = 4;
    bonus->yPosition = 0.5f;
    // A distance from the centre below 0.5 pays 300, one below 1.2 pays 150, and anything further
    // out pays 500.
    bonus->xpData = {{300, 0.5f}, {150, 1.2f}};
    Frame();
  }
  void Frame(float dt = 0.25f) { scene->Step(dt); }
  void Play(double seconds, float dt = 0.05f) {
    // The small slack keeps rounding in the summed steps from adding a frame: 1.1 s at 0.05 s is
    // 22 steps.
    for (double t = 0; t < seconds - 1e-6; t += dt) scene->Step(dt);
  }
  void PlaceMarker(float x) { marker->SetLocalPosition({x, 0.5f, 0}); }
  // Pressing and releasing runs frames through the pointer's callback, so a moving marker would
  // travel during the tap.
  void Tap() {
    pointer.Press({0, -3});
    pointer.Release();
  }
  size_t Shows() const { return ads.mediation->UnitsOf("ShowAd").size(); }
  // Reads the saved value, not the manager's, with 0 when nothing is stored. Tests compare it with
  // a reading taken beforehand.
  int StoredExP() const { return ZUB::Saving::ZUBSave::LoadInt(LevelManager::ExPKey, 0); }
  // Active, the marker stopped at `x` by the player's tap, the ad asked for.
  void TapAt(float x) {
    bonus->SetActive(true);
    bonus->speed = 0;
    PlaceMarker(x);
    Tap();
    Play(1.1);
  }

  TestDoubles::AdServiceDoubles ads;
  TestSupport::TrayPointer pointer{[this] { Frame(0.02f); }};
  ZUBAdHelper* helper = nullptr;
  BonusXPManager* bonus = nullptr;
  Engine::Transform* marker = nullptr;
  Engine::Sprite available{"available", std::make_shared<Engine::Texture>(2, 2), 100};
  Engine::Sprite unavailable{"unavailable", std::make_shared<Engine::Texture>(2, 2), 100};
};

struct ZoneCase {
  const char* name;
  float x;
  int amount;
};
// GoogleTest finds this by the argument's type and prints the name in failure messages instead of
// raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class BonusZonesTest : public BonusXPTest, public ::testing::WithParamInterface<ZoneCase> {};

// The zones are tried in order and the comparison is strict. A distance of 0.3 misses 0.2 and
// falls under 0.5, which gives 50, while exactly 0.2 already belongs to the next zone.
TEST_P(BonusZonesTest, TheFirstZoneWiderThanTheMarkersDistanceGivesTheAmount) {
  Build();
  bonus->xpData = {{100, 0.2f}, {50, 0.5f}};
  PlaceMarker(GetParam().x);
  EXPECT_EQ(bonus->GetCurrentAmount(), GetParam().amount);
}

// The case names hold spaces and punctuation, which GoogleTest does not allow in test names, so
// the index is used instead.
INSTANTIATE_TEST_SUITE_P(Zones, BonusZonesTest,
                         ::testing::Values(ZoneCase{"centre", 0, 100}, ZoneCase{"inside the first", 0.19f, 100},
                                           ZoneCase{"on the first zone's edge: the next", 0.2f, 50},
                                           ZoneCase{"0.3 gives 50", 0.3f, 50}, ZoneCase{"left side alike", -0.3f, 50},
                                           ZoneCase{"on the last edge: beyond", 0.5f, 500},
                                           ZoneCase{"far beyond", 1.9f, 500}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An empty list pays the same amount as a marker beyond the last zone.
TEST_F(BonusXPTest, NoZonesAtAllGiveFiveHundred) {
  Build();
  bonus->xpData.clear();
  EXPECT_EQ(bonus->GetCurrentAmount(), 500);
}

TEST_F(BonusXPTest, TheMarkerRunsToEachBoundTurnsThereAndTheTextFollows) {
  Build();
  bonus->SetActive(true);
  PlaceMarker(0);
  std::vector<float> xs;
  for (int i = 0; i < 9; ++i) {
    Frame(0.25f);  // one unit per frame
    xs.push_back(marker->localPosition().x);
  }
  // The repeated 2 and -2 are the frames of the turn: the marker stays on the bound for one frame
  // and moves back on the next.
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 2, 1, 0, -1, -2, -2, -1}));
  EXPECT_FLOAT_EQ(marker->localPosition().y, 0.5f) << "put at yPosition at the turn";
  // The marker ends at -1, and its distance of 1 is past 0.5 but under 1.2.
  EXPECT_EQ(bonus->GetCurrentAmount(), 150);
}

TEST_F(BonusXPTest, ActiveShowsTheTapAreaMarkerAndAvailableSpriteInactiveHidesThem) {
  Build();
  EXPECT_FALSE(bonus->IsActive()) << "inactive from its first frame";
  EXPECT_EQ(bonus->sr->sprite, &unavailable);
  EXPECT_FALSE(bonus->rewardTapHitbox->enabled());
  EXPECT_FALSE(marker->gameObject().activeSelf());
  bonus->SetActive(true);
  EXPECT_EQ(bonus->sr->sprite, &available);
  EXPECT_TRUE(bonus->rewardTapHitbox->enabled());
  EXPECT_TRUE(marker->gameObject().activeSelf());
  // Taken while the slider is still active, so the later comparison covers the whole second of
  // play after it is switched off.
  const float x = marker->localPosition().x;
  bonus->SetActive(false);
  Play(1);
  EXPECT_FLOAT_EQ(marker->localPosition().x, x) << "an inactive slider does not move";
}

TEST_F(BonusXPTest, ReadyOnlyInOfferModeWithTheRewardedAdLoaded) {
  Build(true);
  EXPECT_TRUE(bonus->IsReady());
  ads.mediation->Displayed(AdFormat::Rewarded, kRewarded);  // used: not ready any more
  EXPECT_FALSE(bonus->IsReady());
  // Build creates every object anew and needs a live scene, so the old one is dropped and Relaunch
  // comes before the second Build.
  scene.reset();
  Relaunch();
  Build(false);
  EXPECT_FALSE(bonus->IsReady()) << "loaded, but not in offer mode";
}

// Covers each way to ask twice: a tap before the request went out, a tap after it, and a direct
// call. A single ShowAd must come of them all.
TEST_F(BonusXPTest, RepeatedTapsAskOnceAndRepeatedRewardsGrantOnce) {
  Build();
  const int before = StoredExP();
  bonus->SetActive(true);
  bonus->speed = 0;
  // A distance of 0.8 is past the first zone and inside the second, hence the 150 below.
  PlaceMarker(0.8f);
  Tap();
  EXPECT_TRUE(bonus->Stopped());
  Tap();
  Play(1.1);
  Tap();
  bonus->TryRewarded();
  Play(1.1);
  ASSERT_EQ(ads.mediation->UnitsOf("ShowAd"), std::vector<std::string>{kRewarded});

  ads.mediation->Displayed(AdFormat::Rewarded, kRewarded);
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  // The first reward ended the activation, so this one finds nothing left to pay.
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  EXPECT_EQ(StoredExP() - before, 150);
  EXPECT_FALSE(bonus->IsActive());
  ads.mediation->Hidden(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(StoredExP() - before, 150);
}

// The slider is active but was never tapped, so the reward must neither pay nor end the
// activation.
TEST_F(BonusXPTest, ARewardNoTapAskedForGrantsNothing) {
  Build();
  const int before = StoredExP();
  bonus->SetActive(true);
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});  // another offer's ad of the same unit
  EXPECT_EQ(StoredExP(), before);
  EXPECT_TRUE(bonus->IsActive());
}

// `secondsAfterClose` is the play time between the ad's dismissal and its reward; 0 means that no
// frame runs in between.
struct LateRewardCase {
  const char* name;
  double secondsAfterClose;
  bool granted;
};
void PrintTo(const LateRewardCase& c, std::ostream* os) { *os << c.name; }

class BonusLateRewardTest : public BonusXPTest, public ::testing::WithParamInterface<LateRewardCase> {};

// A dismissal ends the slider at once, but a reward can still arrive just after it. One 0.05 s
// later is paid and one 0.3 s later is not. The marker at 0.1 is in the first zone, so the payment
// is 300.
TEST_P(BonusLateRewardTest, TheDismissalEndsTheSliderAndOnlyARewardRightAfterItCounts) {
  Build();
  const int before = StoredExP();
  TapAt(0.1f);
  ads.mediation->Displayed(AdFormat::Rewarded, kRewarded);
  ads.mediation->Hidden(AdFormat::Rewarded, kRewarded);
  EXPECT_FALSE(bonus->IsActive());
  if (GetParam().secondsAfterClose > 0) Play(GetParam().secondsAfterClose, 0.05f);
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  EXPECT_EQ(StoredExP() - before, GetParam().granted ? 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(AfterTheClose, BonusLateRewardTest,
                         ::testing::Values(LateRewardCase{"same frame", 0, true}, LateRewardCase{"0.05 s", 0.05, true},
                                           LateRewardCase{"0.3 s", 0.3, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(BonusXPTest, ARefusedShowEndsTheAttemptAndItsLateRewardGrantsNothing) {
  Build();
  const int before = StoredExP();
  // Showing and hiding the ad uses up the one that Build loaded, so the later tap has nothing to
  // show.
  ads.mediation->Displayed(AdFormat::Rewarded, kRewarded);  // nothing loaded any more
  ads.mediation->Hidden(AdFormat::Rewarded, kRewarded);
  ads.mediation->calls.clear();
  TapAt(0);
  EXPECT_EQ(Shows(), 0u);
  EXPECT_FALSE(bonus->IsActive()) << "not left stopped with nothing to pay";
  EXPECT_TRUE(Logged("[BonusXPManager] - the rewarded ad could not show"));
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  EXPECT_EQ(StoredExP(), before);
}

// Unlike a refused show, the request does reach the ad service here, and the failure comes back as
// its answer.
TEST_F(BonusXPTest, AFailedShowEndsTheAttempt) {
  Build();
  const int before = StoredExP();
  TapAt(0);
  ASSERT_EQ(Shows(), 1u);
  ads.mediation->DisplayFailed(AdFormat::Rewarded, kRewarded);
  EXPECT_FALSE(bonus->IsActive());
  EXPECT_TRUE(Logged("[BonusXPManager] - the rewarded ad failed to show"));
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  EXPECT_EQ(StoredExP(), before);
}

TEST_F(BonusXPTest, ANewActivationMayAskAgainAndAClosedOneDropsItsPendingRequest) {
  Build();
  bonus->SetActive(true);
  Tap();
  bonus->SetActive(false);  // a new game before the ad was asked for
  // Longer than the 1.1 s in which TapAt gets its request out, so no show by now means the pending
  // one was dropped, not merely late.
  Play(1.5);
  EXPECT_EQ(Shows(), 0u);
  TapAt(0);
  EXPECT_EQ(Shows(), 1u);
}

// The ad is loaded and the slider is switched on by hand, so only the missing offer mode keeps the
// reward from being paid.
TEST_F(BonusXPTest, OutsideOfferModeTheCallbacksAreIgnored) {
  Build(false);
  const int before = StoredExP();
  bonus->SetActive(true);
  bonus->TryRewarded();
  Play(1.1);
  ads.mediation->Displayed(AdFormat::Rewarded, kRewarded);
  ads.mediation->RewardReceived(kRewarded, {"coins", 1});
  ads.mediation->Hidden(AdFormat::Rewarded, kRewarded);
  EXPECT_EQ(StoredExP(), before);
  EXPECT_TRUE(bonus->IsActive()) << "the dismissal of another offer's ad leaves it alone";
}

TEST_F(BonusXPTest, ItsEndUnsubscribesFromTheAdHelper) {
  Build();
  // Counted after Build, when the slider has already subscribed. Each list must then shrink by
  // exactly one, so the other subscribers stay.
  const size_t rewards = helper->delFullRewardEarned.SubscriberCount();
  const size_t dismissed = helper->delFullDismissed.SubscriberCount();
  const size_t failed = helper->delFullFailedToShow.SubscriberCount();
  scene->Destroy(bonus->gameObject());
  Frame();
  EXPECT_EQ(helper->delFullRewardEarned.SubscriberCount(), rewards - 1);
  EXPECT_EQ(helper->delFullDismissed.SubscriberCount(), dismissed - 1);
  EXPECT_EQ(helper->delFullFailedToShow.SubscriberCount(), failed - 1);
}

}  // namespace
