#pragma once
// Whether a data folder's lock (Engine::DataDirLock) is held right now, by another process or
// by this one (false for a missing folder).
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace TestSupport {

inline bool FolderLockHeld(const std::string& dir) {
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

}  // namespace TestSupport
