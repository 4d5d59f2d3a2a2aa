#pragma once
// A small tmpfs of its own for tests of a full or read-only disk. It is mounted in a private
// mount namespace of the test process, so it can never outlive the process, and unmounted when
// the object ends. Mounted() is false where mounting is not allowed (not root, no namespaces).
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/Files.h"

namespace TestSupport {

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, std::size_t bytes) : _at(at) {
    std::filesystem::create_directories(at);
    if (!PrivateMounts()) return;
    const std::string options = "size=" + std::to_string(bytes);
    _mounted = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (_mounted) umount2(_at.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return _mounted; }
  const std::filesystem::path& path() const { return _at; }

  // Takes every free byte.
  void Fill() { FillUntilFull((_at / "filler").string()); }
  void Free() { std::filesystem::remove(_at / "filler"); }
  bool RemountReadOnly() { return mount(nullptr, _at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  // Once per process: a mount namespace of its own whose mounts do not reach the host's.
  static bool PrivateMounts() {
    static const bool ready = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ready;
  }

  std::filesystem::path _at;
  bool _mounted = false;
};

}  // namespace TestSupport
