// AppInfo::OpenURL: link filtering and a detached launch of the desktop's link opener.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

extern char** environ;

namespace Engine {

namespace {
std::function<bool(const std::string&)> openHook;
std::string openerProgram = "xdg-open";

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The program's full path: looked up before forking, as the child may only make
// async-signal-safe calls.
std::string FindProgram(const std::string& program) {
  // A name with a slash is taken as a path and is not searched for in PATH.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The bound includes dirs.size() so that an empty entry after a final colon is still visited:
  // for "/bin:" the second round starts at 5, the size, and yields an empty dir.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty PATH entry stands for the current directory, as in a shell.
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs `program arg` detached: a double fork, so the opener is adopted by init and never
// becomes a zombie of ours, and we wait only for the short-lived middle process.
bool LaunchDetached(const std::string& program, const std::string& arg) {
  const std::string path = FindProgram(program);
  if (path.empty()) {
    Log::Error("AppInfo: cannot open a link: \"" + program + "\" not found");
    return false;
  }
  // The pointers borrow from path and arg, which outlive the fork. The array is built here because
  // allocating in the child would not be async-signal-safe.
  std::vector<char*> argv = {const_cast<char*>(path.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t child = fork();
  if (child < 0) {
    if (devnull >= 0) close(devnull);
    Log::Error("AppInfo: cannot open a link: fork failed");
    return false;
  }
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      // A session of its own keeps the opener clear of signals sent to our terminal's process
      // group, such as Ctrl+C.
      setsid();
      if (devnull >= 0) {
        // The copies made by dup2 do not carry O_CLOEXEC, so they stay open across execve while
        // devnull itself closes.
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execve(argv[0], argv.data(), environ);
      // _exit skips the exit handlers and stdio buffers copied from the parent, which would
      // otherwise run or be flushed twice.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  if (devnull >= 0) close(devnull);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // This status is the middle process's own: 1 when the second fork failed, 0 otherwise.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::Error("AppInfo: cannot open a link: the opener could not be started");
    return false;
  }
  return true;
}
}  // namespace

bool AppInfo::IsOpenableURL(const std::string& url) {
  const char* schemes[] = {"http://", "https://", "market://"};
  bool known = false;
  for (const char* s : schemes)
    if (StartsWithNoCase(url, s) && url.size() > std::char_traits<char>::length(s)) known = true;
  if (!known) return false;
  // Reading bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
  // count as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
  return true;
}

bool AppInfo::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("AppInfo: refusing to open \"" + url + "\" (only http, https and market links)");
    return false;
  }
  // The filter has already run, so a hook sees openable links only.
  if (openHook) return openHook(url);
  return LaunchDetached(openerProgram, url);
}

void AppInfo::SetOpenURLHook(std::function<bool(const std::string&)> hook) { openHook = std::move(hook); }

void AppInfo::SetURLOpenerProgram(std::string program) { openerProgram = std::move(program); }

}  // namespace Engine
