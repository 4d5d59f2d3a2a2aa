#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace Engine {
namespace {

int OpenDir(const std::string& dir) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string& error) {
  bool heldElsewhere = false;
  return Acquire(dir, error, heldElsewhere);
}

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string& error, bool& heldElsewhere) {
  heldElsewhere = false;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int fd = OpenDir(dir);
  if (fd < 0) {
    const int why = errno;  // before the message's allocations
    error = "cannot open the data folder " + dir + ": " + std::strerror(why);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    heldElsewhere = why == EWOULDBLOCK;
    error = heldElsewhere ? "another copy of the game is running on the data folder " + dir
                          : "cannot lock the data folder " + dir + ": " + std::strerror(why);
    return std::nullopt;
  }
  return DataDirLock(fd);
}

bool DataDirLock::IsHeld(const std::string& dir) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0) return false;
  // Read from the kernel's list rather than probed with a lock of our own: a probe, however
  // short, would refuse a copy that takes the lock at that moment.
  std::ifstream locks("/proc/locks");
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(folder.st_dev), minor(folder.st_dev),
                static_cast<unsigned long long>(folder.st_ino));
  for (std::string line; std::getline(locks, line);)
    if (line.find(" FLOCK ") != std::string::npos && (line + " ").find(id) != std::string::npos) return true;
  return false;
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (_fd >= 0) ::close(_fd);
    _fd = std::exchange(other._fd, -1);
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace Engine
