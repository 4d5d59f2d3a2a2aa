#pragma once
// A data folder on its own small tmpfs, for runs on a read-only or full disk. The mount lives in
// the private mount namespace of one child process (inside a user namespace when the test is
// not root), so it ends with that child: the host never sees it and none is left behind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace AppTest {

using SandboxStep = std::function<ProgramRun()>;

// Mounts a tmpfs of `size` (as mount(8) takes it: "1m") on the existing folder `mountPoint`
// and runs `steps` there in order; returns what each step returned. Nothing when this machine
// cannot mount one (no privilege, no user namespaces): the caller skips. `scratch` is a folder
// outside the mount for passing the results back.
std::optional<std::vector<ProgramRun>> RunInTmpfs(const std::string& mountPoint, const std::string& size,
                                                  const std::vector<SandboxStep>& steps, const std::string& scratch);

// Steps for inside the sandbox; status 0 when done, else 1 with the reason in `err`.
ProgramRun Remount(const std::string& mountPoint, bool readOnly);
// Writes `path` until the disk has no byte left.
ProgramRun FillDisk(const std::string& path);
ProgramRun RemoveFile(const std::string& path);

}  // namespace AppTest
