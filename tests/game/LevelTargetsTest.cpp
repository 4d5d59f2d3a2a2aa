// The revenue-driven level targets: the level revenue record, the LC02 threshold tables with
// their error report, the LC03 revenue ratio and the LC04 per-level table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/Levels/LevelManager.h"
#include "game/Levels/OfferManagerAlgorithm.h"
#include "services/Crashes/CrashReporter.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace {

using ZUB::Decimal;
using ZUB::Saving::ZUBSave;
using Type = OfferManagerAlgorithm::OfferType;

// Keeps the messages of recorded exceptions and ignores all other calls. The list belongs to the
// caller and is held by reference, so it must outlive this reporter.
class RecordingCrashes final : public Services::CrashReporter {
 public:
  explicit RecordingCrashes(std::vector<std::string>& errors) : _errors(errors) {}
  void Log(const std::string&) override {}
  void SetCustomKey(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void RecordException(const std::string& message) override { _errors.push_back(message); }

 private:
  std::vector<std::string>& _errors;
};

// Most tests drive OfferManagerAlgorithm directly, giving level number and revenue by hand; the
// last goes through a level manager. Targets are checked both in the object and in the store,
// because a later run of the game starts from the stored one.
class LevelTargetsTest : public TestSupport::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LevelManager::ResetForTests();
    Services::InstallCrashReporter(std::make_unique<RecordingCrashes>(nonFatal));
  }
  void TearDown() override {
    // The installed reporter refers to nonFatal, a member of this fixture, so it is removed before
    // the fixture is destroyed.
    Services::InstallCrashReporter(nullptr);
    LevelManager::ResetForTests();
    ProfileTest::TearDown();
  }
  // Revenue is given as text so that the decimal value is exact. It lives in the shared ad data,
  // not in Preferences, so clearing the store in Fresh does not change it.
  static void Lifetime(const char* revenue) { ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev = Decimal(revenue); }
  // A fresh store and an algorithm initialised for `type` with `target` stored.
  std::unique_ptr<OfferManagerAlgorithm> Fresh(Type type, int target) {
    Engine::Preferences::DeleteAll();
    nonFatal.clear();
    // Stored before Initialize, which takes a stored target in place of the variant's starting
    // value.
    ZUBSave::SaveInt("LC2ExPValue", target);
    auto algorithm = std::make_unique<OfferManagerAlgorithm>();
    algorithm->Initialize(type);
    return algorithm;
  }

  std::vector<std::string> nonFatal;
};

TEST_F(LevelTargetsTest, InitialTargetByVariantUnlessOneIsStored) {
  struct Case {
    Type type;
    int expected;
  };
  for (const Case c : {Case{Type::LC00, 5000}, Case{Type::LC01, 10000}, Case{Type::LC02, 5000},
                       Case{Type::LC03, 5000}, Case{Type::LC04, 3500}}) {
    // Without this the target stored by the previous case would hide the starting value of the
    // next variant.
    Engine::Preferences::DeleteAll();
    OfferManagerAlgorithm algorithm;
    algorithm.Initialize(c.type);
    EXPECT_EQ(algorithm.TargetExPValue, c.expected) << static_cast<int>(c.type);
    ZUBSave::SaveInt("LC2ExPValue", 12345);
    // The same object is initialised again, so the stored target must also replace the one it
    // already holds.
    algorithm.Initialize(c.type);
    EXPECT_EQ(algorithm.TargetExPValue, 12345) << "a stored target survives a change of variant";
  }
}

// The revenue of a level is the lifetime revenue less all that is already recorded. 0.0125 is
// booked under level 2, the level just reached. When the lifetime value grows to 0.02, 0.02 -
// 0.0125 = 0.0075 is left for the next entry.
TEST_F(LevelTargetsTest, EveryLevelUpRecordsTheRevenueEarnedDuringTheLevel) {
  Lifetime("0.0125");
  auto algorithm = Fresh(Type::LC00, 5000);
  EXPECT_EQ(algorithm->GetCurrentLevelRevenue(), Decimal("0.0125"));
  algorithm->OnLevelUp(2, Type::LC00);
  EXPECT_EQ(algorithm->GetCurrentLevelRevenue(), 0) << "right after a level-up nothing is unattributed";
  EXPECT_EQ(ZUBSave::LoadString("LevelTrackData"), R"({"levelData":[{"levelNo":2,"levelRevenue":"0.0125"}]})");
  EXPECT_EQ(algorithm->TargetExPValue, 5000) << "LC00 keeps its target";
  Lifetime("0.02");
  EXPECT_EQ(algorithm->GetCurrentLevelRevenue(), Decimal("0.0075"));
  algorithm->OnLevelUp(3, Type::LC01);
  // A new process reads the record back.
  OfferManagerAlgorithm reloaded;
  reloaded.Initialize(Type::LC00);
  ASSERT_EQ(reloaded.TrackData().levelData.size(), 2u);
  EXPECT_EQ(reloaded.TrackData().levelData[1].levelNo, 3);
  EXPECT_EQ(reloaded.TrackData().levelData[1].levelRevenue, Decimal("0.0075"));
  EXPECT_EQ(reloaded.GetCurrentLevelRevenue(), 0);
  reloaded.Initialize(Type::LC00);  // the first move initializes again
  EXPECT_EQ(reloaded.GetCurrentLevelRevenue(), 0) << "the record is counted once, not once per load";
}

TEST_F(LevelTargetsTest, AnUnreadableRecordCountsAllRevenueAsTheCurrentLevels) {
  Lifetime("0.3");
  // The list is replaced by a number, so the record is valid JSON of the wrong shape. It counts as
  // no record, which leaves the whole 0.3 to the current level.
  ZUBSave::SaveString("LevelTrackData", "{\"levelData\":7}");
  OfferManagerAlgorithm algorithm;
  algorithm.Initialize(Type::LC02);
  EXPECT_EQ(algorithm.GetCurrentLevelRevenue(), Decimal("0.3"));
  ZUBSave::SaveString("LevelTrackData", "{}");
  algorithm.Initialize(Type::LC02);
  EXPECT_EQ(algorithm.GetCurrentLevelRevenue(), Decimal("0.3")) << "a record without its list";
}

// Each level has its own table, and less revenue means more points added. For level 2, revenue
// 0.0099 still adds 50000, while 0.01 reaches the next threshold and adds 40000, giving 45000 from
// 5000. The same 5000 is added for 0.15 and 0.5. A revenue of -0.0001 still finds a threshold, so
// nothing is reported.
TEST_F(LevelTargetsTest, LC02AddsThePointsOfTheLargestThresholdReached) {
  struct Case {
    int levelNo;
    const char* revenue;
    int expected;  // from 5000
  };
  const Case cases[] = {
      {2, "0", 55000},      {2, "0.0099", 55000}, {2, "0.01", 45000},  {2, "0.049", 20000},
      {2, "0.1", 12500},    {2, "0.15", 10000},   {2, "0.5", 10000},   {3, "0", 55000},
      {3, "0.12", 25000},   {3, "0.2", 15000},    {3, "0.45", 10000},  {3, "7", 7500},
      {2, "-0.0001", 55000},
  };
  for (const Case& c : cases) {
    auto algorithm = Fresh(Type::LC02, 5000);
    algorithm->OnLevelUpLC02(c.levelNo, Decimal(c.revenue));
    EXPECT_EQ(algorithm->TargetExPValue, c.expected) << "level " << c.levelNo << ", revenue " << c.revenue;
    EXPECT_EQ(ZUBSave::LoadInt("LC2ExPValue", 0), c.expected) << "saved";
    EXPECT_TRUE(nonFatal.empty()) << c.revenue;
  }
}

TEST_F(LevelTargetsTest, LC02BelowEveryThresholdAddsTheMostAndReportsIt) {
  auto algorithm = Fresh(Type::LC02, 5000);
  // A revenue of -0.5 lies under the lowest threshold. The target must still move, by the largest
  // addition of 50000, and the message names the revenue.
  algorithm->OnLevelUpLC02(4, Decimal("-0.5"));
  EXPECT_EQ(algorithm->TargetExPValue, 55000);
  EXPECT_EQ(nonFatal, std::vector<std::string>{"No point addition found for level revenue: -0.5"});
}

TEST_F(LevelTargetsTest, LC03AddsByRevenuePerThousandTargetPoints) {
  struct Case {
    int levelNo;
    const char* revenue;
    int target;
    int expected;
  };
  const Case cases[] = {
      {5, "0.9", 20000, 20100},      // a rich later level: a token step
      {4, "0.81", 20000, 20100},     //
      {4, "0.80", 20000, 25000},     // not above 0.80: r = 0.04
      {3, "0.9", 20000, 25000},      // too early for the token step: r = 0.045
      {3, "0.15", 20000, 40000},     // r = 0.0075
      {2, "0", 5000, 55000},         // r = 0
      {2, "0.025", 5000, 25000},     // r = 0.005 exactly: not below it
      {2, "0.1999", 10000, 25000},   // r = 0.01999
      {2, "0.2469", 12345, 22345},   // r = 0.02 exactly, with the target taken to 7 digits
      {2, "0.5", 10000, 15000},      // r = 0.05
      {2, "1.6", 10000, 12500},      // r = 0.16
      {2, "0.1", 0, 50000},          // no ratio from a zero target
  };
  for (const Case& c : cases) {
    auto algorithm = Fresh(Type::LC03, c.target);
    algorithm->OnLevelUpLC03(c.levelNo, Decimal(c.revenue));
    EXPECT_EQ(algorithm->TargetExPValue, c.expected) << "level " << c.levelNo << ", revenue " << c.revenue
                                                     << ", target " << c.target;
    EXPECT_EQ(ZUBSave::LoadInt("LC2ExPValue", 0), c.expected);
  }
}

// The table value replaces the target instead of being added to it. The neighbouring revenues pin
// the band edges: 0.05 already leaves the lowest band that 0.0499 is in, while 0.2 still belongs
// to the band below and 0.2000001 to the top one, giving 58000 against 94000 at level 4.
TEST_F(LevelTargetsTest, LC04TakesThePerLevelValueOfTheFirstLevelsRevenueBand) {
  struct Case {
    const char* firstRevenue;
    int levelNo;
    int expected;
  };
  const Case cases[] = {
      {"0", 2, 3500},          {"0.0499", 6, 3500},     {"0.0499", 7, 13500},    {"0.05", 3, 9500},
      {"0.1", 1, 3500},        {"0.1", 4, 24500},       {"0.1", 6, 80000},       {"0.1", 7, 90000},
      {"0.1499", 5, 49000},    {"0.15", 2, 6500},       {"0.15", 3, 13500},      {"0.15", 7, 195000},
      {"0.2", 4, 58000},       {"0.2", 6, 185000},      {"0.2000001", 4, 94000}, {"0.25", 2, 9000},
      {"0.25", 3, 28000},      {"0.25", 4, 94000},      {"0.25", 5, 188000},     {"0.25", 6, 345000},
      {"0.25", 10, 395000},
  };
  for (const Case& c : cases) {
    // The first revenue an algorithm sees is stored for good, so each case needs a cleared store
    // to try its own.
    auto algorithm = Fresh(Type::LC04, 3500);
    algorithm->OnLevelUpLC04(c.levelNo, Decimal(c.firstRevenue));
    EXPECT_EQ(algorithm->TargetExPValue, c.expected) << "R " << c.firstRevenue << ", level " << c.levelNo;
    EXPECT_EQ(ZUBSave::LoadInt("LC2ExPValue", 0), c.expected);
  }
}

TEST_F(LevelTargetsTest, LC04FixesTheFirstLevelsRevenueForGood) {
  auto algorithm = Fresh(Type::LC04, 3500);
  algorithm->OnLevelUpLC04(2, Decimal("0.1"));
  EXPECT_TRUE(ZUBSave::LoadBool("LC04LevelRevSet", false));
  EXPECT_DOUBLE_EQ(ZUBSave::LoadDouble("LC04FirstLevelExP", -1), 0.1);
  // The revenue passed here is ignored, because 0.1 was fixed by the first call. Level 4 in that
  // band is 24500.
  algorithm->OnLevelUpLC04(4, Decimal("0.9"));
  EXPECT_EQ(algorithm->TargetExPValue, 24500) << "a rich later level does not move the band";
  OfferManagerAlgorithm later;
  later.Initialize(Type::LC04);
  // A second object has only the store to go by. Revenue 0 would give 13500 at level 7 in the
  // lowest band, so 90000 proves that the stored 0.1 was used.
  later.OnLevelUpLC04(7, Decimal("0"));
  EXPECT_EQ(later.TargetExPValue, 90000) << "nor does a new process";
}

TEST_F(LevelTargetsTest, ALevelManagerLevelUpRecordsRevenueAndMovesTheRevenueTarget) {
  ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = ",lc02,";
  // With the first move marked as played, the gain below does not assign tags, and the lc02 tag
  // set here stays in force.
  ZUBSave::SaveBool("LMFirstMovePlayed", true);
  Lifetime("0.012");
  // No display, bar or sound is wired, so the level-up also has to work with those fields unset.
  scene->CreateGameObject("Level").AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::GetCurrentLevelRevenue(), Decimal("0.012"));
  // Exactly the starting target of lc02. The level-up hands 0.012 to the level 2 table, where it
  // reaches the 0.01 threshold, and also books it, so the current level's revenue returns to 0.
  LevelManager::AddExP(5000);
  EXPECT_EQ(LevelManager::Level(), 2);
  EXPECT_EQ(LevelManager::GetCurrentLevelRevenue(), 0);
  EXPECT_EQ(LevelManager::ExPToNextLevel(), 45000) << "5000 + 40000 for 0.012 in the first level";
  EXPECT_TRUE(nonFatal.empty());
}

}  // namespace
