#include "services/Journal/ServiceJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/Clock.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"

namespace Services {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "[ServiceJournal] - ";

std::string SegmentName(uint64_t number) { return "journal-" + std::to_string(number) + ".log"; }

// Segment numbers in `folder`, lowest first; empty when it cannot be listed.
std::vector<uint64_t> Segments(const fs::path& folder) {
  std::vector<uint64_t> numbers;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 13 || name.rfind("journal-", 0) != 0 || name.substr(name.size() - 4) != ".log") continue;
    const std::string digits = name.substr(8, name.size() - 12);
    if (digits.empty() || digits.size() > 19 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
    numbers.push_back(std::stoull(digits));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Far past any segment a writer makes; a reader stops there rather than take all memory.
constexpr size_t kMostSegmentBytes = size_t{1} << 30;
// Where the search for a segment's last record starts: its last few records.
constexpr off_t kTailBytes = 8 * 1024;

// The number of the last whole record in `bytes`, 0 when there is none. Unless the bytes start
// the file, what comes before their first newline may be the end of a longer line: not read.
uint64_t LastSeqIn(const std::string& bytes, bool atFileStart) {
  const size_t firstBreak = bytes.find('\n');
  if (firstBreak == std::string::npos) return 0;
  const size_t lowest = atFileStart ? 0 : firstBreak + 1;
  size_t end = bytes.rfind('\n');  // the newline closing the line under test
  while (end != std::string::npos) {
    const size_t before = end == 0 ? std::string::npos : bytes.rfind('\n', end - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    if (start < lowest) return 0;
    ServiceRecord record;
    if (DecodeRecordLine(bytes.substr(start, end - start), record) == LineVerdict::Record) return record.seq;
    end = before;
  }
  return 0;
}

// The number of the last whole record in the segment `path`, 0 when there is none. Read from
// the end, the window doubling until it holds a record or the whole file: opening the journal
// must not read megabytes on the main thread.
uint64_t LastSeqInSegment(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  uint64_t seq = 0;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    for (off_t window = kTailBytes;; window *= 2) {
      const off_t from = std::max<off_t>(info.st_size - window, 0);
      std::string bytes(static_cast<size_t>(info.st_size - from), '\0');
      const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), from);
      if (got < 0) break;
      bytes.resize(static_cast<size_t>(got));
      seq = LastSeqIn(bytes, from == 0);
      if (seq > 0 || from == 0) break;
    }
  }
  ::close(fd);
  return seq;
}

}  // namespace

fs::path ServiceJournal::FolderIn(const fs::path& dataDir) { return dataDir / "services"; }

ServiceJournal::ServiceJournal(fs::path folder) : ServiceJournal(std::move(folder), Settings{}) {}

ServiceJournal::ServiceJournal(fs::path folder, Settings settings) : _folder(std::move(folder)), _settings(std::move(settings)) {
  if (!_settings.clock) _settings.clock = Engine::Clock::NowMillis;
  _settings.keptSegments = std::max(_settings.keptSegments, 1);
  if (!OpenNewest()) Failed(_openError);
}

ServiceJournal::~ServiceJournal() {
  if (_skippedRun > 0)
    Engine::Log::Warning(kTag + std::string("closed with ") + std::to_string(_skippedRun) + " records not written to " +
                         _folder.string());
  Close();
}

void ServiceJournal::Close() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

bool ServiceJournal::Append(std::string service, std::string kind, std::string name,
                            std::vector<AnalyticsParameter> parameters, std::optional<std::string> value) {
  ServiceRecord record;
  record.service = std::move(service);
  record.kind = std::move(kind);
  record.name = std::move(name);
  record.value = std::move(value);
  record.parameters = std::move(parameters);
  return Append(std::move(record));
}

bool ServiceJournal::Append(ServiceRecord record) {
  record.seq = ++_seq;
  record.timeMs = _settings.clock();
  const std::string line = EncodeRecordLine(record);
  // One record must fit a segment, or the bound would not hold.
  if (line.size() > _settings.segmentBytes / 2) {
    Engine::Log::Warning(kTag + std::string("a record of ") + std::to_string(line.size()) + " bytes (" + record.service +
                         " " + record.name + ") is too large to keep and was skipped");
    ++_skippedTotal;
    return false;
  }
  if (!Write(line)) return false;
  if (!_failing.empty())
    Engine::Log::Warning(kTag + std::string("recording resumed in ") + _folder.string() + "; " +
                         std::to_string(_skippedRun) + " records were skipped");
  _failing.clear();
  _skippedRun = 0;
  return true;
}

void ServiceJournal::Failed(const std::string& why) {
  if (_failing.empty())
    Engine::Log::Warning(kTag + std::string("recording stopped in ") + _folder.string() + ": " + why +
                         "; records are skipped and counted until it works again");
  _failing = why.empty() ? "unknown failure" : why;
}

bool ServiceJournal::OpenNewest() {
  Close();
  std::error_code ec;
  fs::create_directories(_folder, ec);
  const std::vector<uint64_t> segments = Segments(_folder);
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    const uint64_t last = LastSeqInSegment(_folder / SegmentName(*it));
    if (last > 0) {
      _seq = std::max(_seq, last);
      break;
    }
  }
  return StartSegment(segments.empty() ? 1 : segments.back());
}

bool ServiceJournal::StartSegment(uint64_t number) {
  const fs::path path = _folder / SegmentName(number);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    _openError = std::string("cannot open ") + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  char lastByte = '\n';
  if (::fstat(fd, &info) == 0 && info.st_size > 0) (void)::pread(fd, &lastByte, 1, info.st_size - 1);
  Close();
  _fd = fd;
  _segment = number;
  _segmentSize = static_cast<size_t>(info.st_size);
  // The first record ends a torn one left by a killed process.
  _startOnNewLine = lastByte != '\n';
  // Older segments beyond the kept count go now that a newer one exists.
  for (const uint64_t old : Segments(_folder))
    if (old + static_cast<uint64_t>(_settings.keptSegments) <= number) {
      std::error_code ignored;
      fs::remove(_folder / SegmentName(old), ignored);
    }
  return true;
}

bool ServiceJournal::EnsureOpen() {
  if (_fd >= 0) {
    struct stat info {};
    // A file or folder deleted under the game would swallow every record.
    if (::fstat(_fd, &info) == 0 && info.st_nlink > 0) {
      _segmentSize = static_cast<size_t>(info.st_size);
      return true;
    }
    Close();
  }
  return OpenNewest();  // which learns the new segment's size
}

bool ServiceJournal::Write(const std::string& line) {
  auto skip = [&](const std::string& why) {
    Failed(why);
    ++_skippedRun;
    ++_skippedTotal;
    return false;
  };
  if (!EnsureOpen()) return skip(_openError);
  if (_segmentSize > 0 && _segmentSize + line.size() + 1 > _settings.segmentBytes && !StartSegment(_segment + 1))
    return skip(_openError);
  const std::string text = _startOnNewLine ? "\n" + line : line;
  const ssize_t written = ::write(_fd, text.data(), text.size());
  if (written == static_cast<ssize_t>(text.size())) {
    _segmentSize += text.size();
    _startOnNewLine = false;
    return true;
  }
  const std::string why = written < 0 ? std::strerror(errno) : "the disk took only part of a record";
  // No half record may stay for a reader to trip over; when the cut fails, the next record
  // starts on a new line and the half one reads as torn.
  if (written > 0 && ::ftruncate(_fd, static_cast<off_t>(_segmentSize)) != 0) _startOnNewLine = true;
  return skip(why);
}

ServiceJournal::Reading ServiceJournal::Read(const fs::path& folder) {
  Reading reading;
  for (const uint64_t number : Segments(folder)) {
    const fs::path path = folder / SegmentName(number);
    std::string bytes, error;
    std::error_code ec;
    // A segment deleted since the listing was dropped by the writer: nothing to say about it.
    if (!Engine::ReadFileBounded(path, kMostSegmentBytes, bytes, error) && fs::exists(path, ec))
      reading.notes.push_back(error + "; its records are not read");
    size_t start = 0;
    while (start < bytes.size()) {
      const size_t end = bytes.find('\n', start);
      const bool whole = end != std::string::npos;
      const std::string line = bytes.substr(start, (whole ? end : bytes.size()) - start);
      start = whole ? end + 1 : bytes.size();
      if (line.empty()) continue;
      ServiceRecord record;
      const LineVerdict verdict = whole ? DecodeRecordLine(line, record) : LineVerdict::Torn;
      if (verdict == LineVerdict::Record) {
        reading.records.push_back(std::move(record));
        continue;
      }
      (verdict == LineVerdict::Torn ? reading.torn : reading.damaged) += 1;
      reading.notes.push_back(std::string(verdict == LineVerdict::Torn ? "a record cut short" : "a damaged line") + " (" +
                              std::to_string(line.size()) + " bytes) in " + path.filename().string() + " skipped" +
                              (whole ? "" : "; it may still be being written"));
    }
  }
  uint64_t previous = 0;
  for (const ServiceRecord& r : reading.records) {
    if (previous == 0)
      reading.dropped = r.seq - 1;
    else if (r.seq > previous + 1)
      reading.missing += r.seq - previous - 1;
    previous = std::max(previous, r.seq);
  }
  return reading;
}

}  // namespace Services
