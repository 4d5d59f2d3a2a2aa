// The data folder lock: exclusive between holders (in this process or another), released with
// its holder, and a clear reason when it cannot be had.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/DataDirLock.h"
#include "support/FolderLock.h"
#include "support/TempDir.h"

namespace {

using Engine::DataDirLock;

TEST(DataDirLock, OneHolderAtATime) {
  TestSupport::TempDir dir;
  // Neither "a" nor "a/b" exists yet, so Acquire has to create the parent folder as well.
  const std::string data = dir.file("a/b");
  EXPECT_FALSE(TestSupport::FolderLockHeld(data)) << "a missing folder";
  std::string error;
  std::optional<DataDirLock> first = DataDirLock::Acquire(data, error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "the folder is created";
  EXPECT_TRUE(TestSupport::FolderLockHeld(data));

  bool heldElsewhere = false;
  // The second request comes from the same process. A lock owned by the process as a whole, like a
  // POSIX record lock, would let it through.
  EXPECT_FALSE(DataDirLock::Acquire(data, error, heldElsewhere));
  EXPECT_TRUE(heldElsewhere);
  EXPECT_NE(error.find("another copy of the game is running on the data folder " + data), std::string::npos) << error;

  // Moving hands the lock over; only the last owner's end lets it go.
  DataDirLock moved = std::move(*first);
  // Destroys the moved-from lock. If it still owned anything, the folder would be let go here.
  first.reset();
  EXPECT_TRUE(TestSupport::FolderLockHeld(data));
  // The parent folder is a different lock from the one on "a/b", so both can be held at once.
  std::optional<DataDirLock> other = DataDirLock::Acquire(dir.path().string(), error);
  ASSERT_TRUE(other) << error;
  moved = std::move(*other);
  EXPECT_FALSE(TestSupport::FolderLockHeld(data)) << "assigning over a lock releases it";
  // The returned lock is a temporary and is released at the end of this statement.
  EXPECT_TRUE(DataDirLock::Acquire(data, error)) << error;
}

TEST(DataDirLock, AFolderThatCannotBeOpenedIsNoOneElsesLock) {
  TestSupport::TempDir dir;
  std::ofstream(dir.file("file")) << "not a folder";
  std::string error;
  // Starts out true so that the check below proves Acquire sets it to false rather than leaving it
  // alone.
  bool heldElsewhere = true;
  EXPECT_FALSE(DataDirLock::Acquire(dir.file("file"), error, heldElsewhere));
  EXPECT_FALSE(heldElsewhere);
  EXPECT_NE(error.find("cannot open the data folder " + dir.file("file")), std::string::npos) << error;
  EXPECT_FALSE(TestSupport::FolderLockHeld(dir.file("file")));
}

TEST(DataDirLock, AKilledHolderLeavesNoLockBehind) {
  TestSupport::TempDir dir;
  const std::string data = dir.file("data");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Taken before the fork, so the child can tell whether its parent is still the same process.
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after it was requested. If the parent was
    // gone before that, the child has a new parent by now and would otherwise wait in pause for
    // good.
    if (::getppid() != parent) ::_exit(1);
    std::string error;
    auto lock = DataDirLock::Acquire(data, error);
    const char held = lock ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    ::pause();  // until killed
    ::_exit(0);
  }
  ::close(ready[1]);
  char held = 0;
  // Blocks until the child reports. The parent has closed its own write end, so a child that dies
  // early gives end of file instead of a hang.
  const bool told = ::read(ready[0], &held, 1) == 1;
  ::close(ready[0]);
  const bool heldWhileAlive = TestSupport::FolderLockHeld(data);
  std::string error;
  const bool refusedWhileAlive = !DataDirLock::Acquire(data, error);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Checked only after the child is killed and reaped, because a failing ASSERT returns at once
  // and would leave it running.
  ASSERT_TRUE(told && held == 'y') << "the child could not take the lock";
  EXPECT_TRUE(heldWhileAlive);
  EXPECT_TRUE(refusedWhileAlive);
  EXPECT_FALSE(TestSupport::FolderLockHeld(data));
  EXPECT_TRUE(DataDirLock::Acquire(data, error)) << error;
}

}  // namespace
