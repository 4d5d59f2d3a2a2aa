/*
 * Checks that a preferences store backed by SQLite keeps typed values, commits nested batches as a
 * unit, and survives killed writers and damaged files. The store is static, so each test opens it
 * on a temporary folder, or in memory, and closes it again. Getters show the running state, while
 * reopening or counting rows through a separate reader shows what reached the file. The durability
 * test forks writers and compares what they reported with what is found afterwards. The damage
 * tests spoil a good file and expect it to be set aside intact.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/platform/Log.h"
#include "support/PreferencesTestKit.h"
#include "support/TempDir.h"

namespace {

using Engine::Preferences;
using TestSupport::AsideFiles;
using TestSupport::ReadAll;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Preferences::Open(dir.path().string()));
  }
  void TearDown() override {
    Preferences::Close();
  }
  // Makes the store read its values back from the file, so that checks after it do not merely see
  // what was held in memory.
  void Reopen() {
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir.path().string()));
  }
  // Rows in the file as another program sees them (no uncommitted writes).
  size_t RowsOnDisk() { return TestSupport::RowsOnDisk(dir.file("prefs.db")).size(); }
  // Collects the messages logged during a test, so that warnings and errors can be counted.
  TestSupport::LogLines logs;
  TestSupport::TempDir dir;
};

TEST_F(PreferencesTest, ValuesOfEachTypeSurviveReopening) {
  // The length is passed explicitly, because the constructor would otherwise stop at the NUL and
  // keep only "a".
  const std::string withNul("a\0b", 3);
  const std::string longText(100000, 'x');
  Preferences::SetInt("int.min", INT_MIN);
  Preferences::SetInt("int.max", INT_MAX);
  Preferences::SetInt("int.zero", 0);
  Preferences::SetFloat("float.third", 1.0f / 3.0f);
  // Too small for a normal float, so it is stored as a subnormal and would turn into 0 if those
  // were flushed.
  Preferences::SetFloat("float.tiny", 1e-40f);
  Preferences::SetFloat("float.inf", -INFINITY);
  Preferences::SetFloat("float.nan", NAN);
  Preferences::SetString("string.empty", "");
  Preferences::SetString("string.nul", withNul);
  Preferences::SetString("string.utf8", "héllo ✓");
  Preferences::SetString("string.long", longText);
  Preferences::SetString("", "empty key");
  Reopen();

  // The defaults from here on differ from the stored values, so a lost key cannot pass unnoticed.
  EXPECT_EQ(Preferences::GetInt("int.min", 5), INT_MIN);
  EXPECT_EQ(Preferences::GetInt("int.max", 5), INT_MAX);
  EXPECT_EQ(Preferences::GetInt("int.zero", 5), 0);
  EXPECT_EQ(Preferences::GetFloat("float.third", 5), 1.0f / 3.0f);
  EXPECT_EQ(Preferences::GetFloat("float.tiny", 5), 1e-40f);
  EXPECT_EQ(Preferences::GetFloat("float.inf", 5), -INFINITY);
  // NaN is unequal even to itself, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("float.nan", 5)));
  EXPECT_EQ(Preferences::GetString("string.empty", "d"), "");
  EXPECT_TRUE(Preferences::HasKey("string.empty"));
  EXPECT_EQ(Preferences::GetString("string.nul", "d"), withNul);
  EXPECT_EQ(Preferences::GetString("string.utf8", "d"), "héllo ✓");
  EXPECT_EQ(Preferences::GetString("string.long", "d"), longText);
  EXPECT_EQ(Preferences::GetString("", "d"), "empty key");

  const std::vector<Preferences::Entry> all = Preferences::All();
  // Three ints, four floats, four strings and the empty key make twelve. They come sorted by key,
  // so the empty key is first, the floats take 1 to 4, the ints 5 to 7 and the strings 8 to 11.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0].key, "");
  EXPECT_EQ(all[1].key, "float.inf");
  EXPECT_EQ(all[1].type, Preferences::Type::Float);
  EXPECT_EQ(all[6].key, "int.min");
  EXPECT_EQ(all[6].type, Preferences::Type::Int);
  EXPECT_EQ(all[6].ValueText(), "-2147483648");
  // Nine significant digits are enough to turn the text back into exactly the same float.
  EXPECT_EQ(all[3].ValueText(), "0.333333343");
  EXPECT_EQ(all[11].type, Preferences::Type::String);
  EXPECT_EQ(all[11].ValueText(), "héllo ✓");
}

TEST_F(PreferencesTest, ReadsOfMissingKeysOrOtherTypesReturnTheDefault) {
  Preferences::SetInt("i", 4);
  Preferences::SetFloat("f", 2.5f);
  Preferences::SetString("s", "12");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // A getter answers only for its own type and converts nothing: the int 4 is not read as a float,
  // nor the text "12" as an int.
  const Case cases[] = {
      {"missing", -1, -1.0f, "def"},
      {"i", 4, -1.0f, "def"},
      {"f", -1, 2.5f, "def"},
      {"s", -1, -1.0f, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Preferences::GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(Preferences::GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(Preferences::GetString(c.key, "def"), c.asString);
  }
  EXPECT_FALSE(Preferences::HasKey("missing"));
  EXPECT_EQ(Preferences::TypeOf("missing"), std::nullopt);
  EXPECT_EQ(Preferences::TypeOf("f"), Preferences::Type::Float);

  // A write of another type replaces the entry and its type.
  Preferences::SetString("i", "now text");
  EXPECT_EQ(Preferences::GetInt("i", -1), -1);
  EXPECT_EQ(Preferences::GetString("i"), "now text");
  // Still three entries: the write replaced the one under "i" instead of adding a second for the
  // new type.
  ASSERT_EQ(Preferences::All().size(), 3u);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
  Preferences::SetInt("a", 1);
  Preferences::SetInt("b", 2);
  Preferences::DeleteKey("a");
  // Deleting a key that does not exist is allowed and changes nothing.
  Preferences::DeleteKey("never there");
  EXPECT_FALSE(Preferences::HasKey("a"));
  EXPECT_EQ(Preferences::GetInt("a", 9), 9);
  EXPECT_EQ(Preferences::GetInt("b", 9), 2);
  Preferences::DeleteAll();
  Reopen();
  EXPECT_TRUE(Preferences::All().empty());
}

TEST_F(PreferencesTest, BatchIsInvisibleOnDiskUntilTheOutermostCommit) {
  Preferences::SetInt("before", 1);
  {
    Preferences::Batch outer;
    Preferences::SetInt("a", 1);
    {
      Preferences::Batch inner;
      Preferences::SetInt("b", 2);
      // Only folds the inner batch into the outer one, as the row count below confirms.
      inner.Commit();
    }
    EXPECT_EQ(Preferences::GetInt("b"), 2) << "the batch sees its own writes";
    EXPECT_EQ(RowsOnDisk(), 1u) << "an inner commit must not reach the file";
    outer.Commit();
  }
  // The rows for "before", "a" and "b" are now in the file, the last two having arrived together.
  EXPECT_EQ(RowsOnDisk(), 3u);
  EXPECT_EQ(Preferences::BatchDepth(), 0);
}

TEST(PreferencesInMemoryTest, CommitsSucceedAndRollbacksUndo) {
  Preferences::OpenInMemory();
  Preferences::SetInt("kept", 1);
  {
    Preferences::Batch batch;
    Preferences::SetInt("a", 2);
    EXPECT_TRUE(batch.Commit()) << "memory is where an in-memory store's saves land";
  }
  {
    Preferences::Batch dropped;
    Preferences::SetInt("a", 3);
  }
  EXPECT_EQ(Preferences::GetInt("a"), 2);
  EXPECT_EQ(Preferences::GetInt("kept"), 1);
  Preferences::Close();
}

TEST_F(PreferencesTest, BatchLeftByAnExceptionLeavesNothing) {
  Preferences::SetInt("kept", 1);
  Preferences::SetString("overwritten", "old");
  try {
    Preferences::Batch batch;
    Preferences::SetInt("new", 5);
    Preferences::SetString("overwritten", "new");
    Preferences::DeleteKey("kept");
    {
      Preferences::Batch inner;
      Preferences::DeleteAll();
      Preferences::SetInt("after wipe", 1);
      // The inner batch is committed, yet its wipe is still undone, because the exception leaves
      // the outer one without a commit.
      inner.Commit();
    }
    EXPECT_TRUE(Preferences::All().size() == 1 && Preferences::HasKey("after wipe"));
    throw std::runtime_error("abandon");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Preferences::BatchDepth(), 0);
  EXPECT_FALSE(Preferences::HasKey("new"));
  EXPECT_FALSE(Preferences::HasKey("after wipe"));
  EXPECT_EQ(Preferences::GetString("overwritten"), "old");
  EXPECT_EQ(Preferences::GetInt("kept"), 1);
  Reopen();
  // "kept" and "overwritten" are the only entries from before the batch, and both are back in the
  // file.
  EXPECT_EQ(Preferences::All().size(), 2u);
}

TEST_F(PreferencesTest, NestedRollbackDropsOnlyTheInnerBatch) {
  {
    Preferences::Batch outer;
    Preferences::SetInt("outer", 1);
    {
      Preferences::Batch inner;
      Preferences::SetInt("inner", 2);
    }  // left without commit
    outer.Commit();
  }
  EXPECT_TRUE(Preferences::HasKey("outer"));
  EXPECT_FALSE(Preferences::HasKey("inner"));

  // An outer rollback takes the committed inner batch with it.
  Preferences::BeginBatch();
  // Depth is now two. CommitBatch merges "folded" into the outer batch, and RollbackBatch then
  // drops the outer batch with everything merged into it.
  Preferences::BeginBatch();
  Preferences::SetInt("folded", 3);
  Preferences::CommitBatch();
  Preferences::RollbackBatch();
  EXPECT_FALSE(Preferences::HasKey("folded"));
}

TEST_F(PreferencesTest, ClosingWithAnOpenBatchDropsIt) {
  // Uses the bare call because a Batch object would end the batch by itself when it went out of
  // scope.
  Preferences::BeginBatch();
  Preferences::SetInt("pending", 1);
  Preferences::Close();
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  EXPECT_FALSE(Preferences::HasKey("pending"));
  EXPECT_EQ(Preferences::BatchDepth(), 0);
}

TEST_F(PreferencesTest, SaveKeepsEverythingAndTheFileStaysUsable) {
  Preferences::SetInt("a", 1);
  Preferences::Save();
  Preferences::BeginBatch();
  Preferences::SetInt("b", 2);
  Preferences::Save();  // must not commit the open batch
  // Only "a" is in the file, since "b" belongs to the batch that is still open.
  EXPECT_EQ(RowsOnDisk(), 1u);
  Preferences::CommitBatch();
  Reopen();
  EXPECT_EQ(Preferences::GetInt("a"), 1);
  EXPECT_EQ(Preferences::GetInt("b"), 2);
}

TEST_F(PreferencesTest, RowsWithoutAUsableValueAreSkippedWithAWarningAndDeleteAllRemovesThem) {
  Preferences::SetInt("good", 1);
  Preferences::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("prefs.db").c_str(), &db), SQLITE_OK);
  // Written behind the store's back: a type code that is not known, 2^40, which does not fit an
  // int, text in an int row, and a blob in a string row.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('unknown type', 9, 'x'), ('too big', 1, 1099511627776),"
                             "('text as int', 1, 'seven'), ('blob as string', 3, x'00ff')", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  logs.Clear();

  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  EXPECT_EQ(logs.Warnings().size(), 4u) << "one warning for each row";
  EXPECT_TRUE(logs.Errors().empty());
  for (const char* key : {"unknown type", "too big", "text as int", "blob as string"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Preferences::HasKey(key));
    EXPECT_EQ(Preferences::GetInt(key, -1), -1);
    EXPECT_EQ(Preferences::GetString(key, "d"), "d");
  }
  ASSERT_EQ(Preferences::All().size(), 1u);
  Preferences::DeleteAll();
  // The unusable rows were never loaded, so removing only the loaded keys would leave four rows
  // behind.
  EXPECT_EQ(RowsOnDisk(), 0u);
}

// ----- durability against a killed process -----

constexpr int kBatchKeys = 25;

// Key(3, "single/12") gives "r3/single/12". The prefix keeps the rounds apart, as they all write
// to one store.
std::string Key(int round, const std::string& rest) { return "r" + std::to_string(round) + "/" + rest; }

// Runs in the child: endless single writes and batches; reports each finished operation.
[[noreturn]] void RunWriter(const std::string& dataDir, int round, int reportFd) {
  Preferences::Open(dataDir);
  for (int n = 0; n < 1000000; ++n) {
    // Operations 3, 7, 11 and so on are batches that overwrite the same keys with n. The rest are
    // single writes, each under a key of its own.
    if (n % 4 == 3) {
      Preferences::Batch batch;
      for (int k = 0; k < kBatchKeys; ++k) Preferences::SetInt(Key(round, "batch/" + std::to_string(k)), n);
      Preferences::SetString(Key(round, "batch/name"), "batch " + std::to_string(n));
      batch.Commit();
    } else {
      Preferences::SetInt(Key(round, "single/" + std::to_string(n)), n);
    }
    // Sent only after the operation has returned, so a number in the pipe is a promise that its
    // data is saved. Writes this small to a pipe are atomic, so the parent never reads half a
    // number.
    if (write(reportFd, &n, sizeof n) != sizeof n) _exit(2);
  }
  // _exit skips the exit handlers and test state that the child inherited from its parent.
  _exit(0);
}

void CheckRound(int round, int lastReported) {
  SCOPED_TRACE("round " + std::to_string(round) + ", last reported operation " + std::to_string(lastReported));
  for (int n = 0; n <= lastReported; ++n) {
    // Batch operations leave no "single/" key to look for.
    if (n % 4 == 3) continue;
    ASSERT_EQ(Preferences::GetInt(Key(round, "single/" + std::to_string(n)), -1), n) << "lost completed write " << n;
  }
  // At most the one operation after the last report may have landed.
  EXPECT_FALSE(Preferences::HasKey(Key(round, "single/" + std::to_string(lastReported + 2))));

  const bool present = Preferences::HasKey(Key(round, "batch/0"));
  // Each batch writes its n to all 25 keys and into the name, so any two that differ reveal a
  // batch that landed in part.
  const int value = Preferences::GetInt(Key(round, "batch/0"), -1);
  for (int k = 0; k < kBatchKeys; ++k)
    ASSERT_EQ(Preferences::GetInt(Key(round, "batch/" + std::to_string(k)), -1), value) << "batch torn at key " << k;
  ASSERT_EQ(Preferences::GetString(Key(round, "batch/name"), "none"), present ? "batch " + std::to_string(value) : "none");
  // Finds the last batch at or before the last report. For 9 it is 9 - 10 % 4 = 7, and for 11 it
  // is 11 - 12 % 4 = 11. Below 3 no batch was reported, and -1 matches the default read for a
  // missing key.
  const int lastReportedBatch = lastReported >= 3 ? lastReported - (lastReported + 1) % 4 : -1;
  EXPECT_GE(value, lastReportedBatch) << "lost a committed batch";
  EXPECT_LE(value, lastReported + 4);
}

TEST(PreferencesDurabilityTest, KilledWriterLeavesWholeBatchesAndEveryCompletedWrite) {
  TestSupport::TempDir dir;
  // The fixed seed gives the same series of delays in each run, although where a kill lands still
  // depends on the machine's speed.
  std::mt19937 random(20240611);
  int roundsWithWrites = 0;
  std::vector<int> reported;
  for (int round = 0; round < 10; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The parent's store is closed at this point in every round. An SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(dir.path().string(), round, fds[1]);
    }
    // As long as the parent held a write end, the read loop below would never see end of file.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

    // Reports stay in the pipe after the child's death, so they can be drained now. The value
    // remains -1 if the child was killed before it finished anything.
    int lastReported = -1, n;
    while (read(fds[0], &n, sizeof n) == sizeof n) lastReported = n;
    close(fds[0]);
    // Operation 3 is the first batch, so only rounds that got that far test whole batches.
    if (lastReported >= 3) ++roundsWithWrites;

    reported.push_back(lastReported);

    // Earlier rounds are checked again: recovering from a kill must not lose older data.
    ASSERT_TRUE(Preferences::Open(dir.path().string()));
    for (int r = 0; r <= round; ++r) CheckRound(r, reported[r]);
    Preferences::Close();
  }
  EXPECT_GE(roundsWithWrites, 5) << "the writer was killed too early to test anything";
}

// ----- damaged files -----

// Each recipe damages a good store in dir/prefs.db.
struct Damage {
  const char* name;
  void (*apply)(const fs::path& file);
};
// Test listings show the damage's name rather than the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

void Garbage(const fs::path& file) {
  std::string bytes(8192, '\0');
  // The fixed seed makes the same garbage each time, so a failure can be repeated.
  std::mt19937 random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  WriteAll(file, bytes);
}

void Truncated(const fs::path& file) {
  const std::string bytes = ReadAll(file);
  // Keeps the start of the file, so the header is intact but pages it refers to are missing.
  WriteAll(file, bytes.substr(0, bytes.size() / 2));
}

// An SQLite header is 100 bytes long, so 60 bytes cut off even that.
void TruncatedHeader(const fs::path& file) { WriteAll(file, ReadAll(file).substr(0, 60)); }

void ForeignSchema(const fs::path& file) {
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // A sound SQLite database that is not a preferences store. Nothing in it is corrupt, so the
  // missing prefs table has to be noticed.
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
}

void WrongColumns(const fs::path& file) {
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The table has the expected name but other columns, so checking that prefs exists is not
  // enough.
  sqlite3_exec(db, "CREATE TABLE prefs(k TEXT, v TEXT); PRAGMA user_version=1;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

class DamagedPreferencesTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPreferencesTest, IsMovedAsideAndTheStoreStartsEmpty) {
  TestSupport::TempDir dir;
  TestSupport::LogLines logs;
  const fs::path file = dir.path() / "prefs.db";
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  // About 80,000 bytes of values spread over many pages, so cutting the file in half removes real
  // data.
  for (int i = 0; i < 400; ++i) Preferences::SetString("key" + std::to_string(i), std::string(200, 'v'));
  Preferences::Close();
  GetParam().apply(file);
  // Taken after the damage, because the file set aside must match what Open found, not the good
  // store before it.
  const std::string damagedBytes = ReadAll(file);

  EXPECT_TRUE(Preferences::Open(dir.path().string()));
  EXPECT_FALSE(Preferences::InMemory());
  EXPECT_TRUE(Preferences::All().empty());
  Preferences::SetInt("fresh", 1);
  Preferences::Close();

  const std::vector<fs::path> aside = AsideFiles(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0]), damagedBytes) << "the damaged file must be kept as it was";
  const std::vector<std::string> errors = logs.Errors();
  ASSERT_EQ(errors.size(), 1u);
  // The message must name both the store's path and the place the damaged file went, so that it
  // can be found again.
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

  // A second open shows that the replacement is a proper store: its value is read back and no
  // second file is set aside.
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  EXPECT_EQ(Preferences::GetInt("fresh"), 1);
  Preferences::Close();
  EXPECT_EQ(AsideFiles(dir.path()).size(), 1u) << "a good new file must not be moved aside";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPreferencesTest,
                         ::testing::Values(Damage{"Garbage", Garbage}, Damage{"Truncated", Truncated},
                                           Damage{"TruncatedHeader", TruncatedHeader},
                                           Damage{"ForeignSchema", ForeignSchema},
                                           Damage{"WrongColumns", WrongColumns}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesFileTest, ZeroLengthFileIsANewStoreNotADamagedOne) {
  TestSupport::TempDir dir;
  // SQLite treats an empty file as a new database, so there is nothing here to set aside.
  WriteAll(dir.path() / "prefs.db", "");
  ASSERT_TRUE(Preferences::Open(dir.path().string()));
  Preferences::SetInt("a", 1);
  Preferences::Close();
  EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

TEST(PreferencesFileTest, UncreatableFileFallsBackToMemoryAndSaysSo) {
  TestSupport::TempDir dir;
  WriteAll(dir.path() / "not-a-dir", "x");  // a data directory that cannot exist, even for root
  TestSupport::LogLines logs;
  // A path that leads through a regular file fails whatever the permissions. Open returns false,
  // but the store stays usable for the session, as the next lines show.
  EXPECT_FALSE(Preferences::Open((dir.path() / "not-a-dir" / "data").string()));
  EXPECT_TRUE(Preferences::InMemory());
  Preferences::SetInt("a", 3);
  EXPECT_EQ(Preferences::GetInt("a"), 3);
  Preferences::Close();
  const std::vector<std::string> errors = logs.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("in memory"), std::string::npos) << errors[0];
}

}  // namespace
