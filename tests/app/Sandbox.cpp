/*
 * Runs a list of steps in a forked child that has a private mount namespace and a tmpfs on the
 * given folder. The child gathers what the steps return and writes it as JSON to a scratch folder,
 * because its memory is not shared with the parent. The parent waits for it, reads that file and
 * hands back one result per step. An exit code of its own tells a machine that cannot mount apart
 * from a child that ended early.
 */
#include "Sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace AppTest {
namespace {

// The child's way to say that the mount was refused. It must differ from the other exit codes used
// here, 0 and 1, or the caller would not skip.
constexpr int kCannotMount = 77;

bool WriteProc(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// Root may make a mount namespace of its own; anyone else (and a root without the
// capability, in a container) needs a user namespace around it.
bool EnterPrivateMounts() {
  // Read before unshare: inside a new user namespace without a map these calls give the overflow
  // id, not the caller's own.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // An unprivileged process must deny setgroups before the kernel accepts its gid_map. Each map
    // has one entry making the caller root inside: uid 1000 gives "0 1000 1".
    if (!WriteProc("/proc/self/setgroups", "deny") || !WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Nothing mounted here may reach the host's namespace.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

ProgramRun Failed(const std::string& what) {
  // The reason comes from errno, so call this directly after the call that failed.
  return {1, "", what + ": " + std::strerror(errno)};
}

[[noreturn]] void RunSandbox(const std::string& mountPoint, const std::string& size, const std::vector<SandboxStep>& steps,
                             const std::string& results) {
  if (!EnterPrivateMounts() || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    ::_exit(kCannotMount);
  nlohmann::json runs = nlohmann::json::array();
  for (const SandboxStep& step : steps) {
    const ProgramRun r = step();
    runs.push_back({{"status", r.status}, {"out", r.out}, {"err", r.err}});
  }
  // Program output may hold bytes that are not UTF-8; the replace handler keeps dump from throwing
  // on them.
  std::ofstream(results) << runs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ::_exit(0);
}

}  // namespace

std::optional<std::vector<ProgramRun>> RunInTmpfs(const std::string& mountPoint, const std::string& size,
                                                  const std::vector<SandboxStep>& steps, const std::string& scratch) {
  const std::string results = scratch + "/sandbox-results.json";
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. A changed parent id shows that
    // it died before.
    if (::getppid() != parent) ::_exit(1);
    RunSandbox(mountPoint, size, steps, results);
  }
  int raw = 0;
  while (pid > 0 && ::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (pid > 0 && WIFEXITED(raw) && WEXITSTATUS(raw) == kCannotMount) return std::nullopt;
  std::vector<ProgramRun> runs;
  const auto parsed = nlohmann::json::parse(TestSupport::ReadAll(results), nullptr, false);
  if (parsed.is_array())
    for (const auto& r : parsed) runs.push_back({r.value("status", -1), r.value("out", ""), r.value("err", "")});
  // The file is written after the last step, so a child that died earlier leaves nothing to parse.
  // Padding keeps one result per step, and callers can index by step number.
  runs.resize(steps.size(), ProgramRun{-1, "", "the sandbox ended before this step"});
  return runs;
}

ProgramRun Remount(const std::string& mountPoint, bool readOnly) {
  if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) != 0)
    return Failed("remount " + mountPoint);
  return {0, "", ""};
}

ProgramRun FillDisk(const std::string& path) {
  return TestSupport::FillUntilFull(path) ? ProgramRun{0, "", ""} : Failed("fill " + path);
}

ProgramRun RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? ProgramRun{0, "", ""} : Failed("remove " + path);
}

}  // namespace AppTest
