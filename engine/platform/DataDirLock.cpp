/*
 * Holds an exclusive flock on the data folder for as long as a DataDirLock object owns the
 * folder's descriptor. Acquire creates and opens the folder, then tries the lock without waiting;
 * moving the object hands the descriptor on, and destroying the owner closes it, which releases
 * the lock.
 */
#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Engine {
namespace {

// O_CLOEXEC matters because a flock belongs to the open file description: a launched program
// inheriting it would keep the folder locked after the game ends.
int OpenDir(const std::string& dir) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string& error) {
  bool heldElsewhere = false;
  return Acquire(dir, error, heldElsewhere);
}

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string& error, bool& heldElsewhere) {
  heldElsewhere = false;
  std::error_code ec;
  // The error code is not examined, as a folder that could not be created fails to open just
  // below.
  std::filesystem::create_directories(dir, ec);
  const int fd = OpenDir(dir);
  if (fd < 0) {
    const int why = errno;  // before the message's allocations
    error = "cannot open the data folder " + dir + ": " + std::strerror(why);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    const int why = errno;
    ::close(fd);
    heldElsewhere = why == EWOULDBLOCK;
    error = heldElsewhere ? "another copy of the game is running on the data folder " + dir
                          : "cannot lock the data folder " + dir + ": " + std::strerror(why);
    return std::nullopt;
  }
  return DataDirLock(fd);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released before the other one is taken over.
    if (_fd >= 0) ::close(_fd);
    _fd = std::exchange(other._fd, -1);
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace Engine
