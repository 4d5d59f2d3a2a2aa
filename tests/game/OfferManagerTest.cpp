// Offer mode's ad breaks on a whole game: the interval from the test tags, the timer and the
// point count, the wait for the player's next move (a real pick-up and release of a tray
// piece), the ad gate, the game over and the settings menu, and the break itself (the notice
// in, the cycle interstitial, the notice out) through the real ad helper over recording ad
// services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/OfferManager.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace {

using Services::AdFormat;
using ZUB::Helpers::ZUBAdHelper;

// The id is written into the specials JSON in SetUp, reported as loaded in LaunchOffer and
// expected back from ShowAd and LoadAd, so the tests also check that the helper takes its unit
// from the specials.
constexpr const char* kCycle = "cycle-unit";
// The outer commas matter: an item is matched together with the comma on both sides, so
// "at05,cc30" would give neither the 30 s interval nor offer mode.
constexpr const char* kOfferTags = ",gs02,cc30,at05,";  // offer mode, breaks every 30 s

// ---- the interval and the mode from the tags

struct TagCase {
  const char* name;
  const char* tag;
  // In seconds; the value expected when no item of the tag sets one is 180.
  float interval;
  bool offerMode;
};
// GoogleTest finds this overload by argument type and prints the case's name when a check fails,
// instead of the raw bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class OfferTagsTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(OfferTagsTest, IntervalAndOfferModeFollowTheTags) {
  const TagCase& c = GetParam();
  EXPECT_FLOAT_EQ(OfferManager::AdIntervalFor(c.tag), c.interval);
  EXPECT_EQ(OfferManager::OfferModeFor(c.tag), c.offerMode);
}

// GoogleTest allows only letters, digits and underscores in a test's name, so the generator
// numbers the cases, and the readable names, with their spaces and colons, reach the output
// through PrintTo. The two cases with both at01 and at05 swap the order in the string and still
// expect 30, so position in the tag must not decide.
INSTANTIATE_TEST_SUITE_P(
    Tags, OfferTagsTest,
    ::testing::Values(TagCase{"none", "", 180, false}, TagCase{"at00", ",at00,", 9999, false},
                      TagCase{"at01", ",cc30,at01,", 150, true}, TagCase{"at02", ",at02,", 120, false},
                      TagCase{"at03", ",at03,", 90, false}, TagCase{"at04", ",at04,", 60, false},
                      TagCase{"at05", ",at05,", 30, false},
                      TagCase{"at01 and at05: the later item of the list wins", ",at01,at05,", 30, false},
                      TagCase{"at05 before at01 in the string: still at05", ",at05,at01,", 30, false},
                      TagCase{"items need their commas", "at05,cc30", 180, false},
                      TagCase{"cc3 is not cc30", ",cc3,cc300,", 180, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- the routine on a game

class OfferManagerTest : public TestSupport::GameTest {
 protected:
  // Specials and recording services are in place before any launch, because LaunchOffer starts the
  // helper and at once reports the cycle unit as loaded.
  void SetUp() override {
    GameTest::SetUp();
    Specials::InitializeSpecials(std::string(R"({"APPLOVIN_INTERSTITIAL_CYCLE": ")") + kCycle + "\"}");
    ads.Install();
  }
  // The game goes first, while the doubles it may call are still installed. The helper, the
  // analytics and the specials are shared by the whole process, so without these resets one test's
  // mediator and unit id would reach the next.
  void TearDown() override {
    Kill();
    ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    Specials::InitializeSpecials("{}");
    ads.Uninstall();
    GameTest::TearDown();
  }

  // A launch under `tag` with the ad gate open (or not), the notice and the piece manager
  // wired, and the ad services up with the cycle unit loaded.
  void LaunchOffer(const std::string& tag = kOfferTags, bool gateOpen = true) {
    Launch(tag);
    // The tests use the two sides of the gate's limit: five games won lets a break through, four
    // does not.
    profile->Data.cLTGamesWon = gateOpen ? 5 : 4;
    offer = scene->Find("Game")->GetComponent<OfferManager>();
    ASSERT_NE(offer, nullptr);
    offer->blockPieceManager = manager;
    notice = &scene->CreateGameObject("Ad Notice").AddComponent<QV::UIKit::UIKitPuffer>();
    offer->adPuffer = notice;
    helper = &ZUBAdHelper::Shared();
    helper->Init();
    helper->mediator = "APPLOVIN";
    helper->mediatorInitialized = true;
    helper->FinishMediatorInitAndStartup();
    ads.mediation->Loaded(AdFormat::Interstitial, kCycle);
    // Start-up may have made calls of its own; emptying the record leaves only those that the test
    // causes.
    ads.mediation->calls.clear();
    doubles.log->calls.clear();
  }
  // Game time in frames of `dt`.
  void Play(double seconds, float dt = 0.1f) {
    // The small margin keeps a sum that rounds to just under `seconds` from adding a frame:
    // Play(0.3) makes three steps of 0.1, not four.
    for (double t = 0; t < seconds - 1e-6; t += dt) scene->Step(dt);
  }
  int Count(const std::string& event) const { return TestSupport::CountOf(Events(), event); }
  // Counts the shows of every unit, so an expected 0 also rules out an ad from another unit.
  size_t CycleShows() const { return ads.mediation->UnitsOf("ShowAd").size(); }
  // A real move: a tray piece picked up, held a while and released where it fits, and the
  // frame after the release.
  bool Move() {
    const bool dropped = DropSlot(NextUnusedSlot());
    Frames(1);
    return dropped;
  }
  // Earlier moves use up slots, so a fixed slot would fail on the second move of a test.
  int NextUnusedSlot() const {
    for (size_t i = 0; i < manager->pieces.size(); ++i)
      if (!manager->pieces[i]->IsUsed()) return static_cast<int>(i);
    return 0;
  }

  TestDoubles::AdServiceDoubles ads;
  // These three are not owned here: the first two live in the scene and are set anew by
  // LaunchOffer, the helper is the shared one.
  OfferManager* offer = nullptr;
  QV::UIKit::UIKitPuffer* notice = nullptr;
  ZUBAdHelper* helper = nullptr;
};

TEST_F(OfferManagerTest, OutsideOfferModeNothingCountsAndNoBreakComes) {
  LaunchOffer(",gs02,at05,");
  ASSERT_FALSE(OfferManager::IsOfferMode());
  // Both limits are passed, 5000 points and 60 s against an interval of 30, so only the mode can
  // be what holds the break back.
  offer->AddPointCount(5000);
  Play(60);
  ASSERT_TRUE(Move());
  Play(2);
  EXPECT_FLOAT_EQ(offer->AdTimer(), 0.0f);
  EXPECT_FALSE(offer->BreakPending());
  EXPECT_EQ(Count("cTimedAdBreak") + Count("cScoreAdBreak"), 0);
  EXPECT_EQ(CycleShows(), 0u);
}

TEST_F(OfferManagerTest, ThousandPointsInTenSecondsBreakAfterTheNextMoveAsAScoreBreak) {
  LaunchOffer();
  ASSERT_TRUE(OfferManager::IsOfferMode());
  ASSERT_FLOAT_EQ(offer->AdInterval, 30.0f);
  Play(10);
  offer->AddPointCount(1000);
  // About 11 s have passed, well under the interval of 30, so the points alone make this break due
  // and decide which event is sent.
  Play(1);
  EXPECT_TRUE(offer->BreakPending());
  EXPECT_EQ(Count("cScoreAdBreak"), 0) << "the break waits for a move";
  ASSERT_TRUE(Move());
  EXPECT_EQ(Count("cScoreAdBreak"), 1);
  EXPECT_EQ(Count("cTimedAdBreak"), 0);
  // The counters restart when the break begins, not when it ends: the break is still running here.
  EXPECT_EQ(offer->PointCountSinceAd(), 0);
  EXPECT_LT(offer->AdTimer(), 0.5f);
  EXPECT_TRUE(offer->InBreak());
}

TEST_F(OfferManagerTest, ThirtySecondsFirstIsATimedBreakAndTheTimerStandsWhileItWaitsForPickUpAndRelease) {
  LaunchOffer();
  Play(30.2);
  ASSERT_TRUE(offer->BreakPending());
  const float due = offer->AdTimer();
  EXPECT_GE(due, 30.0f);
  Play(20);
  EXPECT_FLOAT_EQ(offer->AdTimer(), due) << "no time counts while the break waits";

  const int slot = NextUnusedSlot();
  const auto cell = FirstFit(slot);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(pointer.PickAndHoldOver(*manager, slot, *cell));
  pointer.Idle(30);
  EXPECT_EQ(Count("cTimedAdBreak"), 0) << "a piece held is not yet a move";
  pointer.Release();
  pointer.Idle(1);
  EXPECT_EQ(Count("cTimedAdBreak"), 1);
  EXPECT_EQ(Count("cScoreAdBreak"), 0);
  EXPECT_FALSE(offer->BreakPending());
}

TEST_F(OfferManagerTest, AClosedGateSkipsTheBreakButResetsTheCounters) {
  LaunchOffer(kOfferTags, /*gateOpen=*/false);
  offer->AddPointCount(1500);
  Play(1);
  ASSERT_TRUE(Move());
  Play(3);
  EXPECT_EQ(Count("cTimedAdBreak") + Count("cScoreAdBreak"), 0);
  EXPECT_FALSE(offer->InBreak());
  EXPECT_EQ(offer->PointCountSinceAd(), 0);
  // The bound proves the reset at the move: 3 s have passed since, while a timer running from the
  // launch would stand above 4.
  EXPECT_LT(offer->AdTimer(), 3.5f);
  EXPECT_EQ(CycleShows(), 0u);
}

TEST_F(OfferManagerTest, TheGameOverResetsTheCountersAndDropsABreakThatWaitsForAMove) {
  LaunchOffer();
  Play(20);
  offer->AddPointCount(400);
  gameOver->IsOver = true;
  Play(1);
  EXPECT_FLOAT_EQ(offer->AdTimer(), 0.0f);
  EXPECT_EQ(offer->PointCountSinceAd(), 0);
  gameOver->IsOver = false;

  // The timer restarts from zero after the game over, so a full interval is needed again; the 20 s
  // from before do not count.
  Play(31);
  ASSERT_TRUE(offer->BreakPending());
  gameOver->IsOver = true;  // the game ends before the move the break waited for
  Play(1);
  EXPECT_FALSE(offer->BreakPending());
  gameOver->IsOver = false;  // a new game: its first move owes no break
  ASSERT_TRUE(Move());
  Play(1);
  EXPECT_EQ(Count("cTimedAdBreak") + Count("cScoreAdBreak"), 0);
  EXPECT_LT(offer->AdTimer(), 5.0f);
}

TEST_F(OfferManagerTest, WithoutAPieceManagerDueBreaksAreSkippedAndThatIsLoggedOnce) {
  LaunchOffer();
  offer->blockPieceManager = nullptr;
  offer->AddPointCount(1000);
  Play(35);
  EXPECT_FALSE(offer->BreakPending()) << "nothing waits for a piece manager";
  // Move goes through the fixture's own piece manager, so the piece still drops although the offer
  // manager has none.
  ASSERT_TRUE(Move());
  Play(2);
  EXPECT_EQ(Count("cTimedAdBreak") + Count("cScoreAdBreak"), 0);
  EXPECT_FALSE(offer->InBreak());
  EXPECT_EQ(CycleShows(), 0u);
  // Many frames pass with a limit reached, yet the warning must not repeat.
  EXPECT_EQ(WarningsMentioning("no piece manager: ad breaks are skipped"), 1);
}

TEST_F(OfferManagerTest, AnOpenSettingsMenuStopsTheTimer) {
  LaunchOffer();
  bool open = false;
  offer->settingsOpen = [&open] { return open; };
  Play(10);
  open = true;
  const float before = offer->AdTimer();
  // Twice the interval, so a timer that went on counting would have made a break due.
  Play(60);
  EXPECT_FLOAT_EQ(offer->AdTimer(), before);
  EXPECT_FALSE(offer->BreakPending());
  open = false;
  Play(5);
  // The tolerance leaves room for one frame of 0.1 s more or less.
  EXPECT_NEAR(offer->AdTimer(), before + 5, 0.15);
}

TEST_F(OfferManagerTest, TheBreakShowsTheNoticeThenTheCycleAdThenHidesTheNotice) {
  LaunchOffer();
  offer->AddPointCount(1000);
  Play(0.5);
  ASSERT_TRUE(Move());
  ASSERT_TRUE(offer->InBreak());
  EXPECT_TRUE(notice->InPuffing()) << "the notice comes in first";
  Play(1.0);
  EXPECT_EQ(CycleShows(), 0u) << "a second of the notice before the ad";
  Play(0.3);
  ASSERT_EQ(ads.mediation->UnitsOf("ShowAd"), std::vector<std::string>{kCycle});
  // The recording service shows nothing by itself; the test reports the ad as displayed and later
  // as hidden, and the break moves on only after the second report.
  ads.mediation->Displayed(AdFormat::Interstitial, kCycle);
  Play(2);
  EXPECT_TRUE(offer->InBreak()) << "the notice waits behind the ad until it closes";
  EXPECT_FALSE(notice->InPuffing());
  ads.mediation->Hidden(AdFormat::Interstitial, kCycle);
  scene->Step(0.05f);  // the frame that sees the ad closed starts the notice's last 0.2 s
  // 0.15 s is still short of the 0.2 s wait; the next step brings it to 0.25 s and starts the
  // exit.
  scene->Step(0.15f);
  EXPECT_FALSE(notice->InPuffing()) << "0.2 s before the notice goes out";
  scene->Step(0.1f);
  EXPECT_TRUE(notice->InPuffing()) << "the notice's exit";
  EXPECT_TRUE(offer->InBreak()) << "the break ends with the notice's exit";
  Play(0.3);
  EXPECT_FALSE(offer->InBreak());
  EXPECT_FLOAT_EQ(notice->transform().localScale().x, notice->defaultScale);
}

TEST_F(OfferManagerTest, WithoutALoadedAdTheNoticeStillComesAndGoesAndTheUnitIsAskedFor) {
  LaunchOffer();
  ads.mediation->Displayed(AdFormat::Interstitial, kCycle);  // used up: not ready any more
  ads.mediation->Hidden(AdFormat::Interstitial, kCycle);
  // Drops whatever closing the ad asked for, so the single LoadAd expected below comes from the
  // break itself.
  ads.mediation->calls.clear();
  offer->AddPointCount(1000);
  Play(0.5);
  ASSERT_TRUE(Move());
  Play(3);
  EXPECT_EQ(Count("cScoreAdBreak"), 1);
  EXPECT_EQ(CycleShows(), 0u);
  EXPECT_EQ(ads.mediation->UnitsOf("LoadAd"), std::vector<std::string>{kCycle});
  EXPECT_FALSE(offer->InBreak());
}

TEST_F(OfferManagerTest, NoAdOverTheGameOverOrAfterTheAppLostFocusDuringTheNotice) {
  LaunchOffer();
  offer->AddPointCount(1000);
  Play(0.5);
  ASSERT_TRUE(Move());
  scene->SendApplicationFocus(false);
  scene->SendApplicationFocus(true);
  Play(3);
  // The break still starts and is counted; losing focus only withholds its ad.
  EXPECT_EQ(Count("cScoreAdBreak"), 1);
  EXPECT_EQ(CycleShows(), 0u) << "the player just came back: no ad thrown at them";

  offer->AddPointCount(1000);
  Play(0.5);
  ASSERT_TRUE(Move());
  // Makes sure the notice is already running when the game ends, so this covers a break under way
  // and not one still waiting for a move.
  ASSERT_TRUE(offer->InBreak());
  gameOver->IsOver = true;
  Play(3);
  EXPECT_EQ(CycleShows(), 0u) << "the end-of-game panel has its own interstitial";
  EXPECT_FALSE(offer->InBreak());
}

}  // namespace
