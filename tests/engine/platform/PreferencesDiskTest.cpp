// The preferences store on a real full or read-only disk, beside side files it cannot use, and
// read by a tool while a game holds the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Preferences.h"
#include "support/PreferencesTestKit.h"
#include "SmallDisk.h"
#include "support/TempDir.h"

namespace {

using Engine::Preferences;
using Rows = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The save of a player worth keeping.
void WriteGoodSave(const fs::path& dataDir) {
  // An ASSERT in a helper ends only the helper, so the calling test carries on after a failure
  // here.
  ASSERT_TRUE(Preferences::Open(dataDir.string()));
  Preferences::Batch batch;
  Preferences::SetInt("BestScore", 267792);
  Preferences::SetFloat("Volume", 0.75f);
  Preferences::SetString("GridA", "0011001100");
  batch.Commit();
  Preferences::Close();
}

void ExpectGoodSave() {
  EXPECT_EQ(Preferences::GetInt("BestScore"), 267792);
  // 0.75 has an exact binary form, so the float can be compared for equality after its trip
  // through the file.
  EXPECT_EQ(Preferences::GetFloat("Volume"), 0.75f);
  EXPECT_EQ(Preferences::GetString("GridA"), "0011001100");
}

// The folder's files and their bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Maps each name to its contents, so that comparing two snapshots shows a file created, removed,
  // renamed or rewritten. Anything that is not a regular file gets a marker, since reading a pipe
  // that nobody writes would block.
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(dir))
    files[item.path().filename().string()] = item.is_regular_file() ? TestSupport::ReadAll(item.path()) : "(not a file)";
  return files;
}

class PreferencesDiskTest : public ::testing::Test {
 protected:
  // The store is static, so it is closed even when an ASSERT leaves a test early. Otherwise it
  // would still be open when the next test starts.
  void TearDown() override { Preferences::Close(); }
  TestSupport::TempDir root;
  TestSupport::LogLines log;
  TestSupport::FakeClock clock;
};

TEST_F(PreferencesDiskTest, FullDiskAtOpenKeepsTheFileAndSavingResumesOnceThereIsSpace) {
  TestSupport::SmallDisk disk(root.path() / "disk", 512 * 1024);
  // Mounting needs rights that many machines do not give, so the test is skipped there rather than
  // failed.
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  WriteGoodSave(disk.path());
  disk.Fill();
  const std::string before = TestSupport::ReadAll(disk.path() / "prefs.db");

  // False here means that changes cannot be saved, not that nothing was read: the values are
  // checked right after.
  EXPECT_FALSE(Preferences::Open(disk.path().string()));
  ExpectGoodSave();
  EXPECT_FALSE(Preferences::Saving());
  EXPECT_NE(Preferences::NotSavingReason().find("disk is full"), std::string::npos) << Preferences::NotSavingReason();
  EXPECT_EQ(log.Errors().size(), 1u);
  // A full disk is not damage, so the good file must be neither moved aside nor altered by a
  // single byte.
  EXPECT_TRUE(TestSupport::AsideFiles(disk.path()).empty());
  EXPECT_EQ(TestSupport::ReadAll(disk.path() / "prefs.db"), before);

  // This change stays in memory while the disk is full. It has to reach the file later, together
  // with the GamesPlayed write that triggers the next try.
  Preferences::SetInt("BestScore", 300000);
  disk.Free();
  clock.PassPause();
  Preferences::SetInt("GamesPlayed", 12);
  EXPECT_TRUE(Preferences::Saving());
  const Rows expected = {{"BestScore", "300000"}, {"GamesPlayed", "12"}, {"GridA", "0011001100"}, {"Volume", "0.75"}};
  EXPECT_EQ(TestSupport::RowsOnDisk(disk.path() / "prefs.db"), expected);
}

TEST_F(PreferencesDiskTest, FullDiskDuringPlayKeepsSavingMovesAndResumesGrowingWhenSpaceIsBack) {
  TestSupport::SmallDisk disk(root.path() / "disk", 512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_TRUE(Preferences::Open(disk.path().string()));
  // One move as a single batch. GridA has the same length each time, with its letter taken from n,
  // so n = 27 gives 'b' again. With newKey a further 500-byte entry such as "Move27" is added,
  // which makes the store larger.
  auto move = [](int n, bool newKey) {
    Preferences::Batch batch;
    Preferences::SetInt("CurrentScore", n);
    Preferences::SetString("GridA", std::string(2000, static_cast<char>('a' + n % 26)));
    if (newKey) Preferences::SetString("Move" + std::to_string(n), std::string(500, 'm'));
    return batch.Commit();
  };
  // Saved before the disk is filled, so that later moves have values of the same size to replace.
  ASSERT_TRUE(move(0, false));
  Preferences::Save();
  disk.Fill();

  // Moves that only change values fit in the space the file already has.
  int n = 1;
  // Five hundred moves write at least 500 x 2000 bytes, about 1 MB, on a disk of 512 KiB. They
  // succeed only if space is reused instead of the files growing with each commit.
  for (; n <= 500; ++n) ASSERT_TRUE(move(n, false)) << "move " << n;
  // Moves that add keys grow the file until the disk refuses them.
  while (n < 5000 && move(n, true)) ++n;
  // The limit of 5000 only keeps the loop from running on if the disk never refuses a move.
  ASSERT_LT(n, 5000) << "the disk never filled up";
  // The loop raises n only after a success, so n is now the first refused move. Its key lives in
  // memory only and is looked for in the file at the end.
  const int firstUnsaved = n;
  for (int more = 0; more < 200; ++more) {
    clock.PassPause();
    EXPECT_FALSE(move(++n, true));
  }
  // One line covers the first refusal and the 200 that followed.
  EXPECT_EQ(log.Errors().size(), 1u);

  disk.Free();
  clock.PassPause();
  // This one commit has to carry everything held back so far, not just its own move.
  EXPECT_TRUE(move(++n, true));
  EXPECT_TRUE(Preferences::Saving());
  Preferences::Close();
  // Reopening drops the values in memory, so the checks below see what the file really holds.
  ASSERT_TRUE(Preferences::Open(disk.path().string()));
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), n);
  // Runs from the first refused move through the 200 later ones to the move that succeeded, 202
  // keys in all.
  for (int m = firstUnsaved; m <= n; ++m) ASSERT_TRUE(Preferences::HasKey("Move" + std::to_string(m))) << m;
}

// Ways a store ends up unwritable; each prepares dataDir after a good save.
enum class Unwritable { ByAccess, ByMount, ByPermissions };
struct ReadOnlyCase {
  const char* name;
  Unwritable how;
  Preferences::Access access;
  bool openSucceeds;        // what Open returns
  const char* reasonHas;    // in NotSavingReason()
  Engine::Log::Level said;  // the level of the one line saying so
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

// Combines the shared disk fixture with a parameter, so that one test body runs for each way of
// being unwritable.
class ReadOnlyStoreTest : public PreferencesDiskTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, ReadsEveryValueKeepsChangesInMemoryAndSaysSoOnce) {
  const ReadOnlyCase& c = GetParam();
  fs::path dataDir = root.path() / "data";
  std::unique_ptr<TestSupport::SmallDisk> disk;
  if (c.how == Unwritable::ByMount) {
    disk = std::make_unique<TestSupport::SmallDisk>(dataDir, 512 * 1024);
    if (!disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  if (c.how == Unwritable::ByPermissions && geteuid() == 0)
    GTEST_SKIP() << "root writes a folder whatever its permissions (the mount case covers root)";
  WriteGoodSave(dataDir);
  if (disk) {
    // Made read-only only now, because the good save had to be written first.
    ASSERT_TRUE(disk->RemountReadOnly());
  }
  // Given back however the test ends, so that the folder can be removed.
  struct Writable {
    fs::path dir;
    ~Writable() {
      // The error_code overload does not throw, which matters in a destructor. On the read-only
      // mount the change can fail, and that is harmless.
      std::error_code ignored;
      fs::permissions(dir, fs::perms::owner_all, ignored);
    }
  } writable{dataDir};
  if (c.how == Unwritable::ByPermissions)
    fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec);
  // Taken once the folder is unwritable, and the log is emptied too, so that only what Open and
  // the later calls do is measured.
  const auto before = Snapshot(dataDir);
  log.Clear();

  EXPECT_EQ(Preferences::Open(dataDir.string(), c.access), c.openSucceeds);
  ExpectGoodSave();
  // The pause passes before each batch, so every one of the twenty is free to try the file, and
  // still none may report success. The last value is 300000 + 19 = 300019.
  for (int n = 0; n < 20; ++n) {
    clock.PassPause();
    Preferences::Batch batch;
    Preferences::SetInt("BestScore", 300000 + n);
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(Preferences::GetInt("BestScore"), 300019);
  EXPECT_FALSE(Preferences::Saving());
  EXPECT_NE(Preferences::NotSavingReason().find(c.reasonHas), std::string::npos) << Preferences::NotSavingReason();
  Preferences::Close();

  // Access that was asked to be read-only is expected and is logged as Info. A store that should
  // be writable but is not counts as an Error.
  EXPECT_EQ(log.At(c.said).size(), 1u);
  if (c.said != Engine::Log::Level::Error) {
    EXPECT_TRUE(log.Errors().empty());
  }
  // Compared after Close, so that closing is covered as well as opening.
  EXPECT_EQ(Snapshot(dataDir), before) << "nothing may be created, changed or moved";
}

// Only the first way makes Open return true: the caller asked for read-only access and got it. The
// other two ask for writing and are refused by the mount or by the folder's permissions.
INSTANTIATE_TEST_SUITE_P(
    Ways, ReadOnlyStoreTest,
    ::testing::Values(
        ReadOnlyCase{"ReadOnlyAccess", Unwritable::ByAccess, Preferences::Access::ReadOnly, true, "read-only",
                     Engine::Log::Level::Info},
        ReadOnlyCase{"ReadOnlyMount", Unwritable::ByMount, Preferences::Access::ReadWrite, false, "cannot be written",
                     Engine::Log::Level::Error},
        ReadOnlyCase{"FolderWithoutWritePermission", Unwritable::ByPermissions, Preferences::Access::ReadWrite, false,
                     "cannot be written", Engine::Log::Level::Error}),
    [](const auto& info) { return std::string(info.param.name); });

// A side file SQLite cannot use, put where the -wal or -shm goes.
struct SideFile {
  const char* name;
  const char* suffix;
  bool fifo;  // else a folder
};
void PrintTo(const SideFile& c, std::ostream* out) { *out << c.name; }

class UnusableSideFileTest : public PreferencesDiskTest, public ::testing::WithParamInterface<SideFile> {};

TEST_P(UnusableSideFileTest, IsNotDamageTheValuesAreReadAndNothingIsMoved) {
  const fs::path dataDir = root.path() / "data";
  WriteGoodSave(dataDir);
  // SQLite derives these names from the database's own, so the obstacle sits at prefs.db-wal or
  // prefs.db-shm.
  const fs::path side = dataDir / (std::string("prefs.db") + GetParam().suffix);
  if (GetParam().fifo)
    ASSERT_EQ(mkfifo(side.c_str(), 0600), 0);
  else
    fs::create_directory(side);
  const auto before = Snapshot(dataDir);
  log.Clear();

  // SQLite cannot use its log here, yet the values must still be read and the good database must
  // not be taken for a damaged one.
  EXPECT_FALSE(Preferences::Open(dataDir.string()));
  ExpectGoodSave();
  EXPECT_FALSE(Preferences::Saving());
  clock.PassPause();
  Preferences::SetInt("BestScore", 1);
  EXPECT_EQ(Preferences::GetInt("BestScore"), 1);
  Preferences::Close();
  EXPECT_EQ(log.Errors().size(), 1u);
  // The message has to name the side file itself, since that is what the player must remove.
  EXPECT_NE(log.Errors()[0].find(side.string()), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(Snapshot(dataDir), before);

  // With the obstacle gone the same database opens normally, which shows that it was never harmed.
  fs::remove(side);
  ASSERT_TRUE(Preferences::Open(dataDir.string()));
  ExpectGoodSave();
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableSideFileTest,
                         ::testing::Values(SideFile{"ShmIsAFolder", "-shm", false},
                                           SideFile{"WalIsAFolder", "-wal", false},
                                           SideFile{"ShmIsAFifo", "-shm", true},
                                           SideFile{"WalIsAFifo", "-wal", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesDiskTest, ReadOnlyAccessReadsWhatAGameHoldingTheFileHasCommitted) {
  const fs::path dataDir = root.path() / "data";
  WriteGoodSave(dataDir);
  // The game: its committed move is still in the log only, and its next one is under way.
  sqlite3* game = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir / "prefs.db").c_str(), &game), SQLITE_OK);
  // Without automatic checkpoints the committed score stays in the -wal file, so a reader that
  // looked only at prefs.db would still see 267792. BEGIN IMMEDIATE then holds the write lock
  // around a change that is not committed.
  ASSERT_EQ(sqlite3_exec(game, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 270000 WHERE key = 'BestScore';"
                               "BEGIN IMMEDIATE; UPDATE prefs SET value = 'not yet' WHERE key = 'GridA';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  EXPECT_TRUE(Preferences::Open(dataDir.string(), Preferences::Access::ReadOnly));
  // The committed 270000 is visible, while the open transaction's 'not yet' must not be.
  EXPECT_EQ(Preferences::GetInt("BestScore"), 270000);
  EXPECT_EQ(Preferences::GetString("GridA"), "0011001100");
  EXPECT_EQ(Preferences::All().size(), 3u);
  Preferences::Close();
  sqlite3_exec(game, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(game);
}

}  // namespace
