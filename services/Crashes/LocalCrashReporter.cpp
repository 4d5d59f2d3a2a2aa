/*
 * Turns crash reporter calls into journal records under the service name "crash", and keeps the
 * latest breadcrumbs in memory so that RecordCrash can attach them. Without a journal nothing is
 * written, though breadcrumbs still gather.
 */
#include "services/Crashes/LocalCrashReporter.h"

namespace Services {
namespace {

// Cut before a UTF-8 continuation byte would split a character.
std::string Cut(const std::string& text) {
  if (text.size() <= LocalCrashReporter::kMaxTextBytes) return text;
  // text[end] is the first byte left out. With a three-byte character at bytes 2047 to 2049, end
  // steps from 2048 back to 2047 and the whole character goes.
  size_t end = LocalCrashReporter::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::filesystem::path LocalCrashReporter::FolderIn(const std::filesystem::path& dataDir) {
  return ServiceJournal::FolderIn(dataDir) / "crash";
}

ServiceJournal::Settings LocalCrashReporter::JournalSettings() {
  ServiceJournal::Settings settings;
  settings.segmentBytes = kSegmentBytes;
  settings.keptSegments = kKeptSegments;
  return settings;
}

void LocalCrashReporter::Log(const std::string& line) {
  _breadcrumbs.push_back(Cut(line));
  if (_breadcrumbs.size() > kCrashBreadcrumbs) _breadcrumbs.pop_front();
  Record("breadcrumb", line);
}

void LocalCrashReporter::RecordCrash(const std::string& reason) {
  if (!_journal) return;
  std::vector<AnalyticsParameter> breadcrumbs;
  for (const std::string& line : _breadcrumbs) breadcrumbs.push_back({"breadcrumb", line});
  _journal->Append("crash", "crash", Cut(reason), std::move(breadcrumbs));
}

void LocalCrashReporter::Record(const char* kind, const std::string& name, std::optional<std::string> value) {
  if (!_journal) return;
  if (value) value = Cut(*value);
  _journal->Append("crash", kind, Cut(name), {}, std::move(value));
}

}  // namespace Services
