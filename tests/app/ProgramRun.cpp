/*
 * Starts the blockpuzzle binary with fork and exec, waits for it, and reads back what it printed
 * or recorded. Run takes one Child through its whole life with its output in two files, and
 * EventsAfter calls Run to list the journal. A Child holds a pid only until its process is reaped;
 * Ended then clears it and keeps the status, so a later Wait or Kill does not touch a pid the
 * system may have reused. Runs that share a scratch folder overwrite each other's output files, so
 * they must not overlap.
 */
#include "ProgramRun.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/Files.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace AppTest {
namespace {

// Tests that are not about the legal flow run as a US device outside California: no terms
// notice and no consent form stand between them and the game, and ads start at launch.
const std::vector<std::string> kDefaultDevice = {"LC_ALL=en_US.UTF-8", "TZ=UTC"};

// Compares up to and including the '=' of b: for "TZ=UTC" that is three characters, so "TZ=EST"
// matches and "TZDIR=/x" does not.
bool SameName(const std::string& a, const std::string& b) {
  const size_t name = b.find('=');
  // "NAME=VALUE" only: without '=' the prefix would be empty and match every variable.
  return name != std::string::npos && a.compare(0, name + 1, b, 0, name + 1) == 0;
}

// The test's own variables, then the default device where the test gave none of its own.
std::vector<std::string> WithDefaultDevice(const std::vector<std::string>& given) {
  // Given only "TZ=EST", the result is that and "LC_ALL=en_US.UTF-8".
  std::vector<std::string> extra = given;
  for (const std::string& d : kDefaultDevice) {
    bool set = false;
    for (const std::string& x : given) set |= SameName(x, d);
    if (!set) extra.push_back(d);
  }
  return extra;
}

std::vector<std::string> Environment(const std::vector<std::string>& given) {
  const std::vector<std::string> extra = WithDefaultDevice(given);
  std::vector<std::string> env;
  // An inherited variable that is to be replaced is left out, not just followed by the new one:
  // with both present a lookup may find the old one first.
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    bool replaced = false;
    for (const std::string& x : extra) replaced |= SameName(var, x);
    if (!replaced) env.push_back(var);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the caller's strings, which must stay alive and unchanged until exec. The
// closing null is how execve finds the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void Exec(pid_t parent, char** argv, char** envp, const char* out, const char* err) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the test ended before the signal was armed
  const int in = ::open("/dev/null", O_RDONLY);
  const int o = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed setup ends with 127, the shell's status for a command that could not be run.
  if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

Child::Child(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
             const std::vector<std::string>& env) {
  std::vector<std::string> argvStrings = {BLOCKPUZZLE_BINARY};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = Environment(env);
  // Built before the fork, since allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv = Pointers(argvStrings), envp = Pointers(envStrings);
  const pid_t parent = ::getpid();
  _pid = ::fork();
  if (_pid == 0) Exec(parent, argv.data(), envp.data(), outPath.c_str(), errPath.c_str());
}

Child::~Child() {
  if (_pid > 0) Kill();
}

int Child::Wait() {
  if (_pid <= 0) return _status;
  int raw = 0;
  while (::waitpid(_pid, &raw, 0) < 0 && errno == EINTR) {
  }
  Ended(raw);
  return _status;
}

bool Child::Running() {
  if (_pid <= 0) return false;
  int raw = 0;
  // Returns 0 while the child runs. Once it has ended this call reaps it, so the status must be
  // kept now; a later waitpid could not get it.
  const pid_t waited = ::waitpid(_pid, &raw, WNOHANG);
  if (waited == 0 || (waited < 0 && errno == EINTR)) return true;
  if (waited < 0) {
    _pid = -1;  // no such child any more: it cannot be running
    return false;
  }
  Ended(raw);
  return false;
}

void Child::Ended(int raw) {
  _pid = -1;
  // Exit 2 gives 2, and SIGKILL, signal 9, gives 137.
  _status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

int Child::Kill() {
  // A child that ended but was not reaped still owns its pid: the signal changes nothing and Wait
  // returns its real status.
  if (_pid > 0) ::kill(_pid, SIGKILL);
  return Wait();
}

ProgramRun Run(const std::string& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const std::string out = scratch + "/program.out", err = scratch + "/program.err";
  ProgramRun run;
  {
    Child child(args, out, err, env);
    run.status = child.Wait();
  }
  run.out = TestSupport::ReadAll(out);
  run.err = TestSupport::ReadAll(err);
  return run;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

nlohmann::json DumpedState(const ProgramRun& run) {
  // The search relies on "board" being the first key of the state. Everything from there to the
  // end is parsed, so other text after the state gives a discarded value, which is not an object
  // either.
  const size_t start = run.out.rfind("{\"board\"");
  return start == std::string::npos ? nlohmann::json() : nlohmann::json::parse(run.out.substr(start), nullptr, false);
}

std::vector<nlohmann::json> EventsAfter(const std::string& scratch, const std::string& dataDir, uint64_t afterSeq,
                                        const std::string& service, const std::string& kind) {
  const ProgramRun run = Run(scratch, {"--data-dir", dataDir, "events", "--json"});
  // The fatal ASSERT macros need a void function, so failures are recorded here and the check
  // below returns early.
  EXPECT_EQ(run.status, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_TRUE(out.is_object()) << run.out;
  std::vector<nlohmann::json> events;
  if (!out.is_object()) return events;
  for (const nlohmann::json& r : out["records"])
    if (r["service"] == service && (kind.empty() || r["kind"] == kind) && r["seq"].get<uint64_t>() > afterSeq)
      events.push_back(r);
  return events;
}

}  // namespace AppTest
