#include "services/Crashes/CrashReporter.h"

namespace Services {
namespace {

class SilentCrashReporter final : public CrashReporter {
 public:
  void Log(const std::string&) override {}
  void SetCustomKey(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void RecordException(const std::string&) override {}
};

std::unique_ptr<CrashReporter>& Installed() {
  static std::unique_ptr<CrashReporter> reporter = std::make_unique<SilentCrashReporter>();
  return reporter;
}

}  // namespace

CrashReporter& Crashes() { return *Installed(); }

void InstallCrashReporter(std::unique_ptr<CrashReporter> reporter) {
  Installed() = reporter ? std::move(reporter) : std::make_unique<SilentCrashReporter>();
}

}  // namespace Services
