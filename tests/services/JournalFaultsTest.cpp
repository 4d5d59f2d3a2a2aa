// The journal on a disk that refuses it (a small tmpfs in a private mount namespace; skipped
// where mounting is not allowed) and under a writer killed with SIGKILL in the middle of its
// records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "JournalTestKit.h"
#include "engine/platform/SmallDisk.h"
#include "support/TempDir.h"

namespace {

using Services::ServiceJournal;
using ServiceTests::LogLines;
using ServiceTests::ManualClock;
using ServiceTests::Numbered;

class JournalFaults : public ::testing::Test {
 protected:
  TestSupport::TempDir dir;
  ManualClock clock;
  LogLines log;
};

// Records the disk refused leave a gap; the log says so once when it stops and once when it
// resumes, and no half record is left behind.
void ExpectSkippedThenResumed(const std::filesystem::path& folder, ServiceJournal& journal, const LogLines& log,
                              int skipped) {
  EXPECT_EQ(journal.skipped(), static_cast<uint64_t>(skipped));
  EXPECT_EQ(log.Count("recording stopped"), 1) << log.All();
  EXPECT_EQ(log.Count("recording resumed"), 1) << log.All();
  EXPECT_TRUE(journal.recording());
  const auto reading = ServiceJournal::Read(folder);
  EXPECT_EQ(reading.torn + reading.damaged, 0) << "a refused record left part of itself";
  EXPECT_EQ(reading.missing, static_cast<uint64_t>(skipped));
}

TEST_F(JournalFaults, AFullDiskSkipsRecordsAndResumesWhenSpaceReturns) {
  TestSupport::SmallDisk disk(dir.path() / "disk", 256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const auto folder = disk.path() / "services";
  ServiceJournal journal(folder, clock.Settings());
  ASSERT_TRUE(journal.Append(Numbered(1, 20)));
  disk.Fill();
  int refused = 0;
  for (int i = 2; i <= 11; ++i) refused += journal.Append(Numbered(i, 20)) ? 0 : 1;
  ASSERT_GT(refused, 0) << "the full disk took every record";
  const bool stopped = !journal.recording();
  disk.Free();
  ASSERT_TRUE(journal.Append(Numbered(12, 20)));
  EXPECT_TRUE(stopped);
  ExpectSkippedThenResumed(folder, journal, log, refused);
  EXPECT_EQ(ServiceJournal::Read(folder).records.back().name, "e12");
}

TEST_F(JournalFaults, AReadOnlyFolderSkipsRecordsAndResumesWhenWritable) {
  TestSupport::SmallDisk disk(dir.path() / "disk", 256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const auto folder = disk.path() / "services";
  { ServiceJournal first(folder, clock.Settings()); first.Append(Numbered(1)); }
  ASSERT_TRUE(disk.RemountReadOnly());
  ServiceJournal journal(folder, clock.Settings());
  EXPECT_EQ(journal.lastSeq(), 1u) << "a read-only journal is still read for its numbering";
  for (int i = 2; i <= 4; ++i) EXPECT_FALSE(journal.Append(Numbered(i)));
  EXPECT_FALSE(journal.recording());
  ASSERT_EQ(mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  ASSERT_TRUE(journal.Append(Numbered(5)));
  ExpectSkippedThenResumed(folder, journal, log, 3);
}

// The child records numbered records as fast as it can until it is killed.
[[noreturn]] void RecordForever(const std::filesystem::path& folder) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  Engine::Log::SetSink([](Engine::Log::Level, const std::string&) {});
  Services::ServiceJournal::Settings settings;
  settings.segmentBytes = 64u << 20;  // no rotation: every record stays to be checked
  settings.clock = [] { return int64_t{42}; };
  ServiceJournal journal(folder, settings);
  for (int i = 1;; ++i) journal.Append(Numbered(i, 20));
}

TEST_F(JournalFaults, AKilledWriterLeavesExactlyTheRecordsItWrote) {
  const auto folder = dir.path() / "services";
  const size_t atLeast = 2000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RecordForever(folder);

  // Wait (bounded) until enough records are on disk, then kill wherever the child is.
  size_t seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const size_t lineBytes = Services::EncodeRecordLine(Numbered(atLeast, 20)).size();
  const auto segment = folder / "journal-1.log";
  while (seen < atLeast && std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    // Cheap polling on the size; the count itself is read once it can be enough.
    if (std::filesystem::file_size(segment, ec) >= atLeast * lineBytes && !ec)
      seen = ServiceJournal::Read(folder).records.size();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
  ASSERT_GE(seen, atLeast) << "the child never wrote enough records";

  const auto reading = ServiceJournal::Read(folder);
  ASSERT_GE(reading.records.size(), seen);
  EXPECT_LE(reading.torn, 1) << "only the record being written when killed may be cut";
  EXPECT_EQ(reading.damaged, 0);
  EXPECT_EQ(reading.dropped + reading.missing, 0u);
  for (size_t i = 0; i < reading.records.size(); ++i) {
    Services::ServiceRecord expected = Numbered(static_cast<int>(i + 1), 20);
    expected.seq = i + 1;
    expected.timeMs = 42;
    ASSERT_EQ(reading.records[i], expected) << "record " << i + 1;
  }
}

}  // namespace
