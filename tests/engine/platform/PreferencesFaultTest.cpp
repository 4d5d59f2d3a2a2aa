// The preferences store on a disk that fails writes on demand, and beside another program that
// holds the file's lock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/platform/Preferences.h"
#include "support/FailingDisk.h"
#include "support/PreferencesTestKit.h"
#include "support/TempDir.h"

namespace {

using Engine::Preferences;
using TestSupport::FailingDisk;
using Rows = std::map<std::string, std::string>;

class PreferencesFaultTest : public ::testing::Test {
 protected:
  // The fixture's members are constructed before SetUp runs, so the fake clock and the failing
  // disk are already in place when the store opens.
  void SetUp() override { ASSERT_TRUE(Preferences::Open(dir.path().string())); }
  void TearDown() override { Preferences::Close(); }
  // Reads the rows from the file, whereas the Preferences getters answer from the running store.
  // The tests compare the two to tell a saved change from one that is only held.
  Rows OnDisk() const { return TestSupport::RowsOnDisk(dir.file("prefs.db")); }

  // One move of a game: the board (large enough to span several pages), the tray and the score.
  static bool Drop(int n) {
    // Drop(1) fills the grids with 'b' and 'B', and Drop(2) with 'c' and 'C', so a mixture of two
    // saves would show. BestScore is the same in every drop and therefore counts as a change only
    // the first time.
    Preferences::Batch batch;
    Preferences::SetString("GridA", std::string(3000, static_cast<char>('a' + n % 26)));
    Preferences::SetString("GridB", std::string(3000, static_cast<char>('A' + n % 26)));
    Preferences::SetInt("CurrentScore", n);
    Preferences::SetInt("BestScore", 267792);
    return batch.Commit();
  }
  // The complete contents the file should have after Drop(n), with numbers as text. Comparing
  // whole maps also catches extra or missing rows.
  static Rows DropRows(int n) {
    return {{"BestScore", "267792"},
            {"CurrentScore", std::to_string(n)},
            {"GridA", std::string(3000, static_cast<char>('a' + n % 26))},
            {"GridB", std::string(3000, static_cast<char>('A' + n % 26))}};
  }

  TestSupport::LogLines log;
  TestSupport::FakeClock clock;
  FailingDisk disk;
  TestSupport::TempDir dir;
};

struct Fault {
  const char* name;
  int code;
  int okWrites;  // writes of the commit that still land before the fault (a drop takes six)
};
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// Runs one scenario with the fault placed at different points of a commit.
class FailedCommitTest : public PreferencesFaultTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FailedCommitTest, LandsNothingAndTheNextCommitWritesTheWholeState) {
  ASSERT_TRUE(Drop(1));
  // Lets the given number of writes through before failing, so part of the commit may already be
  // on the disk when it breaks off.
  disk.FailWrites(GetParam().code, GetParam().okWrites);
  EXPECT_FALSE(Drop(2));
  EXPECT_EQ(OnDisk(), DropRows(1)) << "the last complete save must stay the file's";
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), 2) << "the game plays on with what it wrote";
  EXPECT_FALSE(Preferences::Saving());
  EXPECT_FALSE(Preferences::NotSavingReason().empty());

  disk.Heal();
  clock.PassPause();
  {
    Preferences::Batch batch;
    // The batch itself touches only Piece0. The file must nevertheless end up with all of Drop(2),
    // so changes from a failed commit have to stay pending until one succeeds.
    Preferences::SetInt("Piece0", 7);
    EXPECT_TRUE(batch.Commit());
  }
  Rows expected = DropRows(2);
  expected["Piece0"] = "7";
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_TRUE(Preferences::Saving());
  EXPECT_EQ(Preferences::NotSavingReason(), "");
}

// With six writes to a drop, the counts 0, 1, 3 and 5 break it off before anything lands, twice
// partway through, and at the very last write.
INSTANTIATE_TEST_SUITE_P(Faults, FailedCommitTest,
                         ::testing::Values(Fault{"FullAtTheFirstWrite", SQLITE_FULL, 0},
                                           Fault{"IoErrorInsideTheFirstPage", SQLITE_IOERR_WRITE, 1},
                                           Fault{"FullAfterTheFirstPage", SQLITE_FULL, 3},
                                           Fault{"IoErrorAtTheLastWrite", SQLITE_IOERR_WRITE, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesFaultTest, ExplicitRollbackAfterAFailedCommitStillUndoesOnlyItsBatch) {
  ASSERT_TRUE(Drop(1));
  disk.FailWrites(SQLITE_FULL);
  EXPECT_FALSE(Drop(2));
  Preferences::BeginBatch();
  Preferences::SetInt("CurrentScore", 99);
  Preferences::RollbackBatch();
  // Rolling back returns to the state before this batch, which is the unsaved 2. Falling back to
  // the file would give 1 and lose a move that the player has already seen.
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), 2) << "the failed save is still the game's state";
  disk.Heal();
  clock.PassPause();
  // No value has changed since the rollback, so Save alone must write what the failed commit left
  // pending.
  Preferences::Save();
  EXPECT_EQ(OnDisk(), DropRows(2));
}

TEST_F(PreferencesFaultTest, FullDiskDuringPlayIsSaidOnceAndSavingResumesWithoutReopening) {
  ASSERT_TRUE(Drop(0));
  disk.FailWrites(SQLITE_FULL);
  constexpr int kDrops = 500;
  for (int n = 1; n <= kDrops; ++n) {
    clock.PassPause();  // every drop tries the file
    EXPECT_FALSE(Drop(n));
  }
  // Five hundred failures in a row produce one error line, not one for each drop.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("not being saved"), std::string::npos) << log.Errors()[0];
  EXPECT_NE(Preferences::NotSavingReason().find("disk is full"), std::string::npos) << Preferences::NotSavingReason();
  EXPECT_TRUE(log.Warnings().empty());

  disk.Heal();
  clock.PassPause();
  EXPECT_TRUE(Drop(kDrops + 1));
  EXPECT_EQ(OnDisk(), DropRows(kDrops + 1));
  ASSERT_EQ(log.Warnings().size(), 1u);
  // The first failure was the error line, so the message on recovery counts the others: 500 - 1 =
  // 499 more times.
  EXPECT_NE(log.Warnings()[0].find(std::to_string(kDrops - 1) + " more time(s)"), std::string::npos)
      << log.Warnings()[0];
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(PreferencesFaultTest, AfterAFailureTheFileRestsUntilThePauseHasPassed) {
  ASSERT_TRUE(Drop(0));
  disk.FailWrites(SQLITE_IOERR_WRITE);
  EXPECT_FALSE(Drop(1));
  // Counted after the first failure, so that any further attempt would raise it. Drops 2 to 99
  // must leave it unchanged.
  const long failedWrites = disk.FailedWrites();
  for (int n = 2; n < 100; ++n) EXPECT_FALSE(Drop(n));
  EXPECT_EQ(disk.FailedWrites(), failedWrites) << "no write may be tried during the pause";
  disk.Heal();
  // Only the passing of the pause permits another try. The store has no other way to notice that
  // the disk has recovered.
  EXPECT_FALSE(Drop(100)) << "still resting, even though the disk is fine now";
  EXPECT_EQ(OnDisk(), DropRows(0));
  clock.PassPause();
  EXPECT_TRUE(Drop(101));
  EXPECT_EQ(OnDisk(), DropRows(101));
}

TEST_F(PreferencesFaultTest, ClosingWhileFailingKeepsTheLastCompleteSaveAndSaysWhatWasNotSaved) {
  ASSERT_TRUE(Drop(1));
  disk.FailWrites(SQLITE_FULL);
  EXPECT_FALSE(Drop(2));
  Preferences::Close();
  ASSERT_EQ(log.Warnings().size(), 1u);
  // Three keys, not four: GridA, GridB and CurrentScore changed in Drop(2), while BestScore was
  // written with the value it already had.
  EXPECT_NE(log.Warnings()[0].find("3 changed key(s) not saved"), std::string::npos) << log.Warnings()[0];
  disk.Heal();
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), 1);
  // The letter 'b' belongs to Drop(1), the last drop that reached the file.
  EXPECT_EQ(Preferences::GetString("GridA"), std::string(3000, 'b'));
}

TEST_F(PreferencesFaultTest, WritesThatChangeNothingDoNotReachTheDisk) {
  Preferences::SetInt("i", 5);
  Preferences::SetFloat("f", 0.0f);
  // NaN is not equal to itself, so a plain == would treat this same value as a change each time it
  // is written. With 0.0 and -0.0 it is the reverse: == calls them equal although their signs
  // differ.
  Preferences::SetFloat("nan", NAN);
  Preferences::SetString("s", "text");
  struct Case {
    const char* what;
    void (*write)();
    bool reachesDisk;
  };
  // The cases run in order on one store. The last three really change entries, so a case that
  // relies on the starting values has to stand before them.
  const Case cases[] = {
      {"the same int", [] { Preferences::SetInt("i", 5); }, false},
      {"the same string", [] { Preferences::SetString("s", "text"); }, false},
      {"the same float", [] { Preferences::SetFloat("f", 0.0f); }, false},
      {"a NaN over the same NaN", [] { Preferences::SetFloat("nan", NAN); }, false},
      {"a missing key deleted", [] { Preferences::DeleteKey("never there"); }, false},
      {"a batch of unchanged values", [] {
         Preferences::Batch batch;
         Preferences::SetInt("i", 5);
         Preferences::SetString("s", "text");
         batch.Commit();
       }, false},
      {"-0.0 over 0.0", [] { Preferences::SetFloat("f", -0.0f); }, true},
      {"the same number as another type", [] { Preferences::SetFloat("i", 5.0f); }, true},
      {"another int", [] { Preferences::SetInt("s", 6); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long before = disk.Writes();
    c.write();
    // The counter only has to move or stand still, because the number of writes in a commit does
    // not matter here.
    EXPECT_EQ(disk.Writes() > before, c.reachesDisk);
  }
  Preferences::Close();
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  // The default is positive, so a missing key cannot pass as the stored -0.0.
  EXPECT_TRUE(std::signbit(Preferences::GetFloat("f", 1.0f)));
  EXPECT_EQ(Preferences::GetFloat("i"), 5.0f);
}

TEST_F(PreferencesFaultTest, ALockHeldByAnotherProgramIsRetriedAndNothingHalfLands) {
  ASSERT_TRUE(Drop(1));
  sqlite3* other = nullptr;
  // Names the "unix" VFS outright, so this connection does not depend on which one is the default
  // while the failing disk is in place.
  ASSERT_EQ(sqlite3_open_v2(dir.file("prefs.db").c_str(), &other, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without changing any data.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_FALSE(Drop(2));
  // After the pause the next write tries the file again and meets the same lock. That second
  // failure must not add another error line.
  clock.PassPause();
  Preferences::SetInt("Piece0", 3);
  EXPECT_FALSE(Preferences::Saving());
  EXPECT_NE(Preferences::NotSavingReason().find("another program"), std::string::npos)
      << Preferences::NotSavingReason();
  EXPECT_EQ(log.Errors().size(), 1u);

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  clock.PassPause();
  EXPECT_TRUE(Drop(3));
  Rows expected = DropRows(3);
  // Piece0 was set while the lock was held, and it lands along with the first commit that
  // succeeds.
  expected["Piece0"] = "3";
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_TRUE(Preferences::Saving());
}

}  // namespace
