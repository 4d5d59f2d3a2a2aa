#pragma once
// The crash reporter on this machine: breadcrumb lines, custom keys, the user id and non-fatal
// errors go to the service journal, so that "blockpuzzle events --service crash" shows how far
// an operation got, in order.
// Depends on: CrashReporter, ServiceJournal.
#include <memory>

#include "services/Crashes/CrashReporter.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

class LocalCrashReporter final : public CrashReporter {
 public:
  explicit LocalCrashReporter(std::shared_ptr<ServiceJournal> journal) : _journal(std::move(journal)) {}

  void Log(const std::string& line) override { Record("breadcrumb", line); }
  void SetCustomKey(const std::string& key, const std::string& value) override { Record("custom_key", key, value); }
  void SetUserId(const std::string& id) override { Record("user_id", "", id); }
  void RecordException(const std::string& message) override { Record("non_fatal", message); }

 private:
  void Record(const char* kind, const std::string& name, std::optional<std::string> value = std::nullopt) {
    if (_journal) _journal->Append("crash", kind, name, {}, std::move(value));
  }

  std::shared_ptr<ServiceJournal> _journal;
};

}  // namespace Services
