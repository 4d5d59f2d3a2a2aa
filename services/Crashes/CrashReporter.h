#pragma once
// The crash reporter as the SDK uses it: breadcrumb log lines (such as "ZUBLifecycle 12"),
// custom keys, the user id and non-fatal errors, so that a report shows how far an operation
// got. One reporter is installed per process; until one is, a silent one answers.
// Main thread only.
#include <memory>
#include <string>

namespace Services {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void Log(const std::string& line) = 0;
  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void RecordException(const std::string& message) = 0;
  // A crash about to happen (the developer menu's forced crash): recorded durably before it
  // returns, so the record survives the process dying right after. Reporters that cannot
  // record one ignore it.
  virtual void RecordCrash(const std::string& reason) { (void)reason; }
};

CrashReporter& Crashes();
void InstallCrashReporter(std::unique_ptr<CrashReporter> reporter);

}  // namespace Services
