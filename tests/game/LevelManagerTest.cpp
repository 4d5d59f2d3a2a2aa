// Levels and experience: targets by level curve, gains and level-ups, the events, the
// first move, stored state, the displays and the bar, and gains with no level manager.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProfileFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/Levels/LevelManager.h"
#include "game/OfferManager.h"
#include "game/Puffer.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using ZUB::Saving::ZUBSave;
using Names = std::vector<std::string>;

// Tests put tags and stored progress in place first, then call Make, then drive the level manager
// through its static functions. Results are read from the displays, the bar, the store and the
// recorded analytics events. The component pointers are null until Make fills them, and each
// further Make points them at the new objects.
class LevelManagerTest : public TestSupport::ProfileTest {
 protected:
  // Level progress and the clock are static and outlive a test, so they are reset both before and
  // after each one.
  void SetUp() override {
    ProfileTest::SetUp();
    LevelManager::ResetForTests();
    Engine::Time::Reset();
  }
  void TearDown() override {
    ProfileTest::TearDown();
    LevelManager::ResetForTests();
    Engine::Time::Reset();
  }

  // Tags are written with a comma on both sides, such as ",lc01,". Set them before Make, because
  // the level manager takes its level curve from them.
  static void Tag(const std::string& tag) { ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag; }
  // Writes the store directly, past the level manager, as an earlier run of the game would have
  // left it.
  static void Stored(int level, int exP) {
    ZUBSave::SaveInt(LevelManager::LevelKey, level);
    ZUBSave::SaveInt(LevelManager::ExPKey, exP);
  }

  // A level manager wired as the scene wires it, woken after its fields are set.
  LevelManager& Make(bool firstMovePlayed = true) {
    ZUBSave::SaveBool("LMFirstMovePlayed", firstMovePlayed);
    // The object starts inactive so that adding the component does not wake it while its displays
    // and bar are still unset. SetActive at the end wakes it.
    auto& object = scene->CreateGameObject("Level", nullptr, false);
    auto& manager = object.AddComponent<LevelManager>();
    level = &Display(object, "Level Display");
    left = &Display(object, "ExP Left");
    number = &Display(object, "Level Up Number");
    bar = &scene->CreateGameObject("Bar", &object.transform()).AddComponent<Engine::SpriteRenderer>();
    bar->drawMode = Engine::SpriteDrawMode::Sliced;
    bar->size = {0, 0};
    puffer = &scene->CreateGameObject("Level Up", &object.transform()).AddComponent<Puffer>();
    holder = &scene->CreateGameObject("Offer Holder", &object.transform());
    sound = std::make_shared<SoundGroup>();
    // Two clips are needed so that a played sound can be seen as a change of the group's index.
    for (const char* clip : {"up0", "up1"})
      sound->sounds.push_back(std::make_shared<Engine::AudioClip>(clip, 44100, std::vector<float>(64, 0.1f)));
    manager.levelDisplay = level;
    manager.expLeftDisplay = left;
    manager.levelUpNumber = number;
    manager.exPBar = bar;
    // A full bar is 4 wide, so a width in the tests is 4 times the earned share of the target:
    // half earned gives 2.
    manager.exPBarMaxWidth = 4;
    manager.exPBarHeight = 0.3f;
    // At the step used by Frames, 0.25 seconds is 16 frames. A test that runs 4 looks at a moving
    // bar, and one that runs 20 or more sees it at rest.
    manager.updateDuration = 0.25f;
    manager.levelUpPuffer = puffer;
    manager.levelUpSound = sound;
    manager.levelUpOfferHolder = holder;
    manager.height8x8 = 5.1f;
    manager.height9x9 = 5.6f;
    object.SetActive(true);
    return manager;
  }
  CustomFontDisplay& Display(Engine::GameObject& parent, const std::string& name) {
    return scene->CreateGameObject(name, &parent.transform()).AddComponent<CustomFontDisplay>();
  }
  void Frames(int n) {
    // A step of 1/64 second is exact in binary, so adding up steps brings no rounding error into
    // the timing.
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 64);
  }
  std::vector<TestDoubles::ServiceCall> Sent(const std::string& name) const {
    return TestDoubles::Named(doubles.log->AnalyticsEvents(), name);
  }

  CustomFontDisplay* level = nullptr;
  CustomFontDisplay* left = nullptr;
  CustomFontDisplay* number = nullptr;
  Engine::SpriteRenderer* bar = nullptr;
  Puffer* puffer = nullptr;
  Engine::GameObject* holder = nullptr;
  std::shared_ptr<SoundGroup> sound;
};

// The plain curve asks 10000 points per level. With lc01 that holds up to level 5, and each later
// level adds 1000, so level 7 needs 52000. From lc02 to lc04 the stored target counts, but not
// below the variant's starting value: 3000 is raised to 5000 under lc02. Where lc01 and lc03 are
// both present, lc01 decides. A product too large for an int stops at the largest int.
TEST_F(LevelManagerTest, TargetsFollowTheLevelCurveOfTheTestTags) {
  struct Case {
    const char* tag;
    int level;
    std::optional<int> storedTarget;  // "LC2ExPValue"
    int expected;
  };
  const Case cases[] = {
      {",gs02,", 1, {}, 10000},         {",gs02,", 3, {}, 30000},          {",lc00,", 12, {}, 120000},
      {",lc01,", 1, {}, 10000},         {",lc01,", 5, {}, 50000},          {",lc01,", 6, {}, 51000},
      {",lc01,", 7, {}, 52000},         {",lc02,", 1, {}, 5000},           {",lc02,", 4, 3000, 5000},
      {",lc02,", 4, 60000, 60000},      {",lc03,", 2, {}, 5000},           {",lc04,", 1, {}, 3500},
      {",lc04,", 9, 2000, 3500},        {",lc04,", 9, 94000, 94000},       {",lc03,lc01,", 7, {}, 52000},
      {",lc00,", 2'000'000'000, {}, 2'147'483'647},
  };
  for (const Case& c : cases) {
    Engine::Preferences::DeleteAll();
    Tag(c.tag);
    Stored(c.level, 0);
    if (c.storedTarget) ZUBSave::SaveInt("LC2ExPValue", *c.storedTarget);
    // Asked before Make, so the static function has to work out the target from tags and store
    // alone.
    EXPECT_EQ(LevelManager::ExPToNextLevel(), c.expected) << c.tag << " level " << c.level << ", no level manager";
    LevelManager& manager = Make();
    EXPECT_EQ(LevelManager::ExPToNextLevel(), c.expected) << c.tag << " level " << c.level;
    EXPECT_EQ(manager.GetExPToNextLevel(), c.expected) << c.tag << " level " << c.level;
    // The next case begins by asking without a level manager, so this one has to be gone by then.
    scene->Destroy(manager.gameObject());
  }
}

// A gain is compared with the target once. 9990 + 25000 = 34990, less 10000 leaves 24990, which
// already exceeds level 2's 20000 but waits. The next 10 points make 25000, less 20000 leaves 5000
// at level 3.
TEST_F(LevelManagerTest, OneGainRaisesOneLevelAndTheRemainderWaitsForTheNext) {
  Tag(",gs02,");
  Make();
  LevelManager::AddExP(9990);
  EXPECT_EQ(LevelManager::Level(), 1);
  LevelManager::AddExP(25000);
  EXPECT_EQ(LevelManager::Level(), 2) << "34990 crosses two targets but raises one level";
  EXPECT_EQ(LevelManager::ExP(), 24990);
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 20000);
  LevelManager::AddExP(10);
  EXPECT_EQ(LevelManager::Level(), 3);
  EXPECT_EQ(LevelManager::ExP(), 5000);
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 30000);
  EXPECT_EQ(ZUBSave::LoadInt("ProgLevel", -1), 3);
  EXPECT_EQ(ZUBSave::LoadInt("ProgExP", -1), 5000);
  EXPECT_EQ(Sent("cLevelUp").size(), 2u);
}

// The mode is looked up at each gain: 21 counts as 420 while it is on, and the next 21 as plain
// 21, giving 441.
TEST_F(LevelManagerTest, DeveloperModeCountsEveryGainTwentyTimes) {
  Make();
  DevMode(true);
  LevelManager::AddExP(21);
  EXPECT_EQ(LevelManager::ExP(), 420);
  DevMode(false);
  LevelManager::AddExP(21);
  EXPECT_EQ(LevelManager::ExP(), 441);
}

TEST_F(LevelManagerTest, LevelUpEventsAndTheOnceOnlyMilestones) {
  struct Case {
    int reached;
    bool milestone;
  };
  for (const Case c : {Case{15, true}, Case{11, false}, Case{2, true}, Case{100, true}, Case{101, false}}) {
    Engine::Preferences::DeleteAll();
    // The store is cleared per level, not per round, so the second round finds the milestone
    // already marked as sent. The level-up events themselves must be sent in both rounds.
    for (int time = 1; time <= 2; ++time) {
      ClearEvents();
      Stored(c.reached - 1, 0);
      LevelManager& manager = Make();
      // The gain equals the target exactly, so reaching it is enough for a level-up.
      LevelManager::AddExP(LevelManager::ExPToNextLevel());
      const std::string name = "cLevel" + std::to_string(c.reached);
      const auto levelUps = Sent("tLevelUp");
      ASSERT_EQ(levelUps.size(), 1u) << name;
      ASSERT_EQ(levelUps[0].analyticsParameters.size(), 1u) << "a timed event carries its one parameter";
      const auto* param = levelUps[0].Param("cLevel");
      ASSERT_NE(param, nullptr) << name;
      EXPECT_EQ(std::get<int64_t>(param->value), c.reached) << name;
      EXPECT_EQ(Sent("cLevelUp").size(), 1u) << name;
      EXPECT_EQ(Sent(name).size(), c.milestone && time == 1 ? 1u : 0u) << name << ", reached time " << time;
      scene->Destroy(manager.gameObject());
    }
  }
}

TEST_F(LevelManagerTest, LevelUpShowsTheNewLevelPopsAndPlaysItsSound) {
  // Level 4 needs 40000, so 10 points are missing. A gain of 15 leaves 5 for level 5.
  Stored(4, 39990);
  Make();
  EXPECT_EQ(level->text, "4");
  EXPECT_FALSE(puffer->IsPuffing());
  LevelManager::AddExP(15);
  EXPECT_EQ(level->text, "5");
  EXPECT_EQ(number->text, "5");
  EXPECT_TRUE(puffer->IsPuffing());
  EXPECT_EQ(sound->index(), 1) << "the level-up sound played its next variant";
  // The level texts change at once, but the points left are counted down with the bar, so the
  // animation must finish before that text is read.
  Frames(40);
  EXPECT_EQ(left->text, "49995") << "level 5 needs 50000; 5 of them are earned";
}

// Traced through level 1's target of 10000: 5000 gives width 2, 7500 gives 3 and 8750 gives 3.5.
// Another 3250 makes 12000, so level 2 starts with 2000 of 20000, which is width 0.4 with 18000
// left.
TEST_F(LevelManagerTest, TheBarEndsOnTheShareOfTheTargetAndTheTextOnWhatIsLeft) {
  Stored(1, 5000);
  LevelManager& manager = Make();
  EXPECT_FLOAT_EQ(bar->size.x, 2.0f) << "created half full";
  EXPECT_FLOAT_EQ(bar->size.y, 0.3f);
  EXPECT_EQ(left->text, "5000");
  LevelManager::AddExP(2500);
  EXPECT_TRUE(manager.BarAnimating());
  Frames(4);
  EXPECT_GT(bar->size.x, 2.0f);
  EXPECT_LT(bar->size.x, 3.0f);
  // The exact value depends on the easing of the movement, so only its bounds are checked, and the
  // text is compared with the manager's own number.
  const int midway = manager.PrevExPLeft();
  EXPECT_LT(midway, 5000);
  EXPECT_GT(midway, 2500);
  EXPECT_EQ(left->text, std::to_string(midway));
  // A gain while the bar moves starts it again from where it stands.
  LevelManager::AddExP(1250);
  Frames(20);
  EXPECT_FALSE(manager.BarAnimating());
  EXPECT_FLOAT_EQ(bar->size.x, 3.5f);
  EXPECT_EQ(left->text, "1250");
  EXPECT_EQ(manager.PrevExPLeft(), 1250);
  // Across a level-up the bar shrinks to the new level's share.
  LevelManager::AddExP(3250);
  Frames(20);
  EXPECT_FLOAT_EQ(bar->size.x, 4.0f * 2000 / 20000);
  EXPECT_EQ(left->text, "18000");
}

TEST_F(LevelManagerTest, DesignerValuesSetTheBarAndKeepDefaultsForBadMembers) {
  // Built by hand because Make would overwrite the defaults this test is about. The object stays
  // inactive, as only the fields are read.
  auto& object = scene->CreateGameObject("Level", nullptr, false);
  auto& manager = object.AddComponent<LevelManager>();
  manager.ApplyDesignerValues(nlohmann::json::parse(R"({"exPBarMaxWidth": 6, "exPBarHeight": 0.5,
      "updateDuration": "slow", "height8x8": 4.5})"));
  EXPECT_FLOAT_EQ(manager.exPBarMaxWidth, 6);
  EXPECT_FLOAT_EQ(manager.exPBarHeight, 0.5f);
  EXPECT_FLOAT_EQ(manager.updateDuration, 0.4f) << "a member of the wrong kind keeps the default";
  EXPECT_FLOAT_EQ(manager.height8x8, 4.5f);
  EXPECT_FLOAT_EQ(manager.height9x9, 5.6f);
}

TEST_F(LevelManagerTest, AHiddenBarTakesItsEndStateAtOnce) {
  LevelManager& manager = Make();
  manager.SetEnabled(false);
  // No frames are run after this gain, so bar and text must already hold their final values: 7500
  // of 10000 is width 3, with 2500 left.
  LevelManager::AddExP(7500);
  EXPECT_FALSE(manager.BarAnimating());
  EXPECT_FLOAT_EQ(bar->size.x, 3.0f);
  EXPECT_EQ(left->text, "2500");
}

// Until the first move is played there are no tags, and the plain curve applies. The first gain
// assigns them from the profile's group, switches the target to 5000 and shows the display, which
// then counts down to 5000 - 10 = 4990.
TEST_F(LevelManagerTest, TheFirstMoveAssignsTheTestTagsAndTakesTheirLevelCurve) {
  ZUB::Helpers::ZUBAnalytics::Shared().Data.zubGroupSub4 = 5;  // the profile's group for lc03
  LevelManager& manager = Make(false);
  EXPECT_FALSE(left->gameObject().activeSelf()) << "nothing left to show before the first move";
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 10000) << "no tags yet: the plain curve";
  LevelManager::AddExP(10);
  EXPECT_TRUE(ZUBSave::LoadBool("LMFirstMovePlayed", false));
  EXPECT_NE(ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag.value_or("").find(",lc03,"), std::string::npos);
  EXPECT_EQ(LevelManager::GetOfferType(), OfferManagerAlgorithm::OfferType::LC03);
  EXPECT_EQ(manager.Algorithm().TargetExPValue, 5000);
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 5000);
  EXPECT_TRUE(left->gameObject().activeSelf());
  Frames(20);
  EXPECT_EQ(left->text, "4990");
  // Played for good: a later level manager shows what is left from the start, and a second
  // gain assigns nothing again.
  scene->Destroy(manager.gameObject());
  // Make would store the first-move flag itself. This manager is built by hand so that it relies
  // on the flag saved by the first gain.
  auto& object = scene->CreateGameObject("Level again", nullptr, false);
  auto& again = object.AddComponent<LevelManager>();
  auto& shown = Display(object, "ExP Left");
  // Hidden beforehand, so that finding it active proves the level manager switched it on.
  shown.gameObject().SetActive(false);
  again.expLeftDisplay = &shown;
  object.SetActive(true);
  EXPECT_TRUE(shown.gameObject().activeSelf());
  EXPECT_EQ(shown.text, "4990");
  Tag("");  // the assignment would fill an empty tag string
  LevelManager::AddExP(10);
  EXPECT_EQ(ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag, "") << "the tags are assigned once";
}

// The lowest level is 1 and the lowest experience is 0. The two values are judged separately: -3
// with 200 becomes level 1 but keeps the 200, and 6 with -50 keeps the level and drops to 0.
TEST_F(LevelManagerTest, StoredStateIsReloadedAndImpossibleValuesTakeTheDefaults) {
  struct Case {
    int storedLevel, storedExP;
    int level, exP;
    bool logged;
  };
  const Case cases[] = {{4, 1234, 4, 1234, false}, {-3, 200, 1, 200, true}, {0, 0, 1, 0, true}, {6, -50, 6, 0, true}};
  for (const Case& c : cases) {
    log.lines.clear();
    Stored(c.storedLevel, c.storedExP);
    LevelManager& manager = Make();
    EXPECT_EQ(LevelManager::Level(), c.level) << c.storedLevel << "/" << c.storedExP;
    EXPECT_EQ(LevelManager::ExP(), c.exP) << c.storedLevel << "/" << c.storedExP;
    EXPECT_EQ(level->text, std::to_string(c.level));
    EXPECT_EQ(Logged("is impossible"), c.logged) << c.storedLevel << "/" << c.storedExP;
    scene->Destroy(manager.gameObject());
  }
}

TEST_F(LevelManagerTest, WithoutALevelManagerGainsCountAndSaveButReportNothing) {
  Stored(1, 0);
  // The target is known before the first gain: a small gain is no level-up.
  LevelManager::AddExP(5);
  EXPECT_EQ(LevelManager::Level(), 1);
  EXPECT_EQ(LevelManager::ExP(), 5);
  // 5 + 9995 is exactly the 10000 needed, so the level rises with nothing left over.
  LevelManager::AddExP(9995);
  EXPECT_EQ(LevelManager::Level(), 2);
  EXPECT_EQ(LevelManager::ExP(), 0);
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 20000) << "the new level's target";
  EXPECT_EQ(ZUBSave::LoadInt("ProgLevel", -1), 2);
  EXPECT_TRUE(Sent("tLevelUp").empty());
  EXPECT_TRUE(Sent("cLevelUp").empty());
  EXPECT_EQ(LevelManager::GetCurrentLevelRevenue(), 0);
  EXPECT_FALSE(ZUBSave::KeyExists("LevelTrackData")) << "no level manager, no revenue record";
  // Another writer of the store is seen, and a level manager made later starts from it.
  Stored(7, 300);
  EXPECT_EQ(LevelManager::Level(), 7);
  Make();
  EXPECT_EQ(level->text, "7");
  EXPECT_EQ(LevelManager::ExP(), 300);
}

// Static callers go through Main, so it must be null once the object is destroyed. Gains still
// raise the stored level after that, but no event is sent.
TEST_F(LevelManagerTest, ADestroyedLevelManagerIsNoLongerMain) {
  LevelManager& manager = Make();
  EXPECT_EQ(LevelManager::Main(), &manager);
  scene->Destroy(manager.gameObject());
  EXPECT_EQ(LevelManager::Main(), nullptr);
  LevelManager::AddExP(10000);
  EXPECT_EQ(LevelManager::Level(), 2);
  EXPECT_TRUE(Sent("cLevelUp").empty());
}

TEST_F(LevelManagerTest, FirstFramePlacesTheDisplayByBoardSizeAndShowsTheOfferHolderInOfferMode) {
  struct Case {
    const char* tag;
    float height;
    bool offerMode;
  };
  for (const Case& c : {Case{",gs01,cc30,", 5.1f, true}, Case{",gs02,", 5.6f, false}}) {
    Tag(c.tag);
    // Offer mode is read from the tags when the offer manager is made.
    scene->Destroy(scene->CreateGameObject("Offer").AddComponent<OfferManager>().gameObject());
    LevelManager& manager = Make();
    // One frame is needed because placement and the offer holder are settled in the first frame,
    // not on waking.
    Frames(1);
    EXPECT_FLOAT_EQ(manager.transform().localPosition().y, c.height) << c.tag;
    EXPECT_EQ(holder->activeSelf(), c.offerMode) << c.tag;
    scene->Destroy(manager.gameObject());
  }
  // Leaves the static offer mode switched off for tests that run later.
  Tag(",gs02,");
  scene->Destroy(scene->CreateGameObject("Offer").AddComponent<OfferManager>().gameObject());
  EXPECT_FALSE(OfferManager::IsOfferMode());
}

TEST_F(LevelManagerTest, TheProfileReportsTheLevelStatics) {
  Stored(3, 1200);
  // No level record is stored, so all of the lifetime revenue belongs to the current level. The
  // profile reports it as text with six decimals.
  ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev = ZUB::Decimal("0.25");
  Make();
  const ZUB::Helpers::ParamDict params = profile->UniqueAnalyticsEventParams();
  EXPECT_EQ(std::get<int32_t>(*params.Find("cLevel")), 3);
  EXPECT_EQ(std::get<int32_t>(*params.Find("cExP")), 1200);
  EXPECT_EQ(std::get<int32_t>(*params.Find("cExPToNextLevel")), 30000);
  EXPECT_EQ(std::get<std::string>(*params.Find("cLvM")), "0.250000");
}

}  // namespace
