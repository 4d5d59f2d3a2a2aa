#pragma once
// One running game per data folder. The lock is an advisory lock on the folder itself (no lock
// file, so it also works on a read-only folder); the kernel drops it when the process ends, so a
// killed game never leaves a stale lock behind.
// Depends on: nothing but POSIX.
#include <optional>
#include <string>

namespace Engine {

class DataDirLock {
 public:
  // Creates the folder when missing and takes its lock. Returns nothing, with `error` saying
  // why, when another process holds it or the folder cannot be opened.
  static std::optional<DataDirLock> Acquire(const std::string& dir, std::string& error);
  // As above; `heldElsewhere` tells a refusal because another holder has the lock apart from a
  // folder that cannot be opened or locked at all.
  static std::optional<DataDirLock> Acquire(const std::string& dir, std::string& error, bool& heldElsewhere);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

 private:
  explicit DataDirLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace Engine
