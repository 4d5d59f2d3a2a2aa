#pragma once
// The crash reporter on this machine: breadcrumb lines, custom keys, the user id and non-fatal
// errors go to a small journal of its own in `dataDir`/services/crash, so that
// "blockpuzzle events --service crash" shows how far an operation got, in order.
//
// Like a real reporter's rolling log it keeps only the latest lines: two segments of 64 KiB
// (so at least the last 64 KiB, at most about 128 KiB). Breadcrumbs come several times a
// second; in a journal of their own they never push the analytics and attribution records out
// of the main one. A text longer than kMaxTextBytes is cut (at a character boundary) so that a
// long error message is kept in part instead of skipped as too large for a segment.
//
// RecordCrash writes a record of kind "crash" (name: the reason) carrying the latest
// kCrashBreadcrumbs breadcrumbs, oldest first, each a "breadcrumb" parameter; the record is in
// the kernel when it returns, so a process dying right after keeps it.
// Depends on: CrashReporter, ServiceJournal.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "services/Crashes/CrashReporter.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

class LocalCrashReporter final : public CrashReporter {
 public:
  static constexpr size_t kSegmentBytes = 64u << 10;
  static constexpr int kKeptSegments = 2;
  static constexpr size_t kMaxTextBytes = 2048;
  static constexpr size_t kCrashBreadcrumbs = 20;

  // `dataDir`/services/crash: the folder of the reporter's journal.
  static std::filesystem::path FolderIn(const std::filesystem::path& dataDir);
  // The bound above, with the system clock.
  static ServiceJournal::Settings JournalSettings();

  explicit LocalCrashReporter(std::shared_ptr<ServiceJournal> journal) : _journal(std::move(journal)) {}

  void Log(const std::string& line) override;
  void SetCustomKey(const std::string& key, const std::string& value) override { Record("custom_key", key, value); }
  void SetUserId(const std::string& id) override { Record("user_id", "", id); }
  void RecordException(const std::string& message) override { Record("non_fatal", message); }
  void RecordCrash(const std::string& reason) override;

 private:
  void Record(const char* kind, const std::string& name, std::optional<std::string> value = std::nullopt);

  std::shared_ptr<ServiceJournal> _journal;
  std::deque<std::string> _breadcrumbs;  // the latest, for a crash record
};

}  // namespace Services
