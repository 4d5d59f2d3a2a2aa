#pragma once
// Runs the real blockpuzzle program for the app tests. Every child dies with the test: it is
// sent SIGKILL when the test process ends (a parent-death signal), and a Child still running
// when it goes out of scope is killed and reaped.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace AppTest {

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out, err;
};

class Child {
 public:
  // Starts blockpuzzle with `args`, stdin from /dev/null, stdout and stderr to the files named,
  // the test's environment plus `env` ("NAME=VALUE", replacing a variable of the same name).
  // Unless `env` names them, LC_ALL=en_US.UTF-8 and TZ=UTC are added: a US device outside
  // California, which sees no terms notice and no consent form.
  Child(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
        const std::vector<std::string>& env = {});
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  bool started() const { return _pid > 0; }
  pid_t pid() const { return _pid; }
  // Whether it is still running (false once it ended, was waited for or never started).
  bool Running();
  // Waits for the end; the status as in ProgramRun. -1 when it never started.
  int Wait();
  // SIGKILL, then Wait().
  int Kill();

 private:
  void Ended(int rawStatus);
  pid_t _pid = -1;
  int _status = -1;
};

// Runs blockpuzzle to its end; stdout and stderr pass through files in the folder `scratch`.
ProgramRun Run(const std::string& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// "a b  c" as {"a", "b", "c"}: command lines of the tests, whose paths hold no spaces.
std::vector<std::string> Words(const std::string& line);
// The state a --dump-state run printed last; not an object when it printed none.
nlohmann::json DumpedState(const ProgramRun& run);
// The records of `service` and `kind` (events unless told) that "blockpuzzle events --json"
// lists for `dataDir` after the record number `afterSeq` (the main journal numbers its records
// across launches), in listed order; an empty `kind` takes every kind. A failed or unreadable listing fails the test and gives none.
std::vector<nlohmann::json> EventsAfter(const std::string& scratch, const std::string& dataDir, uint64_t afterSeq,
                                        const std::string& service = "analytics", const std::string& kind = "event");

}  // namespace AppTest
