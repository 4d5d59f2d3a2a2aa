/*
 * Keeps the process's one crash reporter in a shared slot, which a do-nothing reporter fills until
 * InstallCrashReporter replaces it.
 */
#include "services/Crashes/CrashReporter.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

class SilentCrashReporter final : public CrashReporter {
 public:
  void Log(const std::string&) override {}
  void SetCustomKey(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void RecordException(const std::string&) override {}
};

}  // namespace

CrashReporter& Crashes() { return *InstalledService<CrashReporter, SilentCrashReporter>(); }

// Replacing the reporter destroys the previous one, so a reference from Crashes() must not be held
// across this call.
void InstallCrashReporter(std::unique_ptr<CrashReporter> reporter) {
  InstallService<CrashReporter, SilentCrashReporter>(std::move(reporter));
}

}  // namespace Services
