#pragma once
// The durable record of what the local services were told, in call order, in the data folder's
// "services" subfolder. A game writes it; the "events" tool reads it, even while a game runs.
//
// Storage: segment files "journal-<n>.log" (n counts up). Records go to the newest segment;
// when a record would take it past the segment size a new segment is started and the oldest
// beyond the kept count is deleted, so the journal never holds much more than
// segmentBytes x keptSegments. Sequence numbers continue across launches, so a reader knows how
// many older records were dropped (the first kept number minus one) and sees a gap where
// records could not be written.
//
// Durability: each record is one write() of a whole line to a file opened O_APPEND, so once
// Append returns the record is in the kernel and survives a killed process (not a power loss:
// nothing is synced, so no frame ever waits on the disk). A process killed during the write
// leaves at most one torn line, which the checksum reveals; the next launch starts on a new
// line and readers skip it with a message.
//
// Failures (full disk, read-only or missing folder, a folder deleted under the game): the
// record is skipped and counted, the log says so once (a warning), and every later record tries
// the disk again; the first that lands logs how many were skipped. A short write is cut back so
// no half record stays. Nothing throws. Main thread only.
// Depends on: ServiceRecord, engine Clock, FileText and Log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/Journal/ServiceRecord.h"

namespace Services {

class ServiceJournal {
 public:
  struct Settings {
    size_t segmentBytes = 4u << 20;
    int keptSegments = 2;
    // Unix milliseconds; the program's clock unless a test sets its own.
    std::function<int64_t()> clock;
  };

  // The folder (created when missing) holding the segments: `dataDir`/services.
  static std::filesystem::path FolderIn(const std::filesystem::path& dataDir);

  // Opens the journal in `folder` and continues its numbering. A folder that cannot be used is
  // reported and retried at each Append.
  explicit ServiceJournal(std::filesystem::path folder);
  ServiceJournal(std::filesystem::path folder, Settings settings);
  ServiceJournal(const ServiceJournal&) = delete;
  ServiceJournal& operator=(const ServiceJournal&) = delete;
  ~ServiceJournal();

  // Numbers and stamps `record` (its seq and timeMs are set here) and writes it. True when it
  // landed; false when it was skipped (counted in skipped()).
  bool Append(ServiceRecord record);
  // Fills in the service, kind and name; for callers that build the parameters themselves.
  bool Append(std::string service, std::string kind, std::string name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt);

  // False from a failed write until the next record lands.
  bool recording() const { return _failing.empty(); }
  // Records skipped since the journal was opened.
  uint64_t skipped() const { return _skippedTotal; }
  uint64_t lastSeq() const { return _seq; }
  const std::filesystem::path& folder() const { return _folder; }

  struct Reading {
    std::vector<ServiceRecord> records;  // oldest first
    uint64_t dropped = 0;  // older records deleted to keep the journal bounded
    uint64_t missing = 0;  // records numbered but never written (disk refused them)
    int torn = 0;          // lines cut short by a killed writer
    int damaged = 0;       // whole lines that are no record
    std::vector<std::string> notes;  // one sentence per skipped line or unreadable file
  };
  // Reads every segment in `folder` without writing anything. A last line still without its
  // newline counts as torn (a writer may be in the middle of it: it is not read either way).
  // A missing folder reads as no records.
  static Reading Read(const std::filesystem::path& folder);

 private:
  bool OpenNewest();
  bool StartSegment(uint64_t number);
  bool Write(const std::string& line);
  bool EnsureOpen();
  void Failed(const std::string& why);
  void Close();

  std::filesystem::path _folder;
  Settings _settings;
  int _fd = -1;
  uint64_t _segment = 0;     // number of the segment open for writing
  size_t _segmentSize = 0;   // its length as this writer knows it
  bool _startOnNewLine = false;
  uint64_t _seq = 0;
  std::string _failing;      // why the last write failed; empty while recording
  std::string _openError;    // why the last open failed
  uint64_t _skippedRun = 0;  // skipped since recording stopped
  uint64_t _skippedTotal = 0;
};

}  // namespace Services
