#pragma once
// What the journal tests share: a record with every parameter type, a clock that moves only
// when told, the log lines a test produced, and the segment files of a folder.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "services/Journal/ServiceJournal.h"
#include "support/LogLines.h"

namespace ServiceTests {

// Record number `i` of a test run: its name and parameters say which it is.
inline Services::ServiceRecord Numbered(int i, int parameters = 4) {
  Services::ServiceRecord r;
  r.service = i % 3 == 0 ? "analytics" : i % 3 == 1 ? "attribution" : "crash";
  r.kind = "event";
  r.name = "e" + std::to_string(i);
  for (int p = 0; p < parameters; ++p) {
    const std::string name = "p" + std::to_string(p);
    switch (p % 4) {
      case 0: r.parameters.push_back({name, int64_t{i} * 1000 + p}); break;
      case 1: r.parameters.push_back({name, i + 0.25}); break;
      case 2: r.parameters.push_back({name, "text " + std::to_string(i)}); break;
      default: r.parameters.push_back({name, std::monostate{}}); break;
    }
  }
  return r;
}

struct ManualClock {
  int64_t now = 1'700'000'000'000;
  Services::ServiceJournal::Settings Settings(size_t segmentBytes = 4u << 20) {
    Services::ServiceJournal::Settings s;
    s.segmentBytes = segmentBytes;
    s.clock = [this] { return now++; };
    return s;
  }
};

using LogLines = TestSupport::LogLines;

inline std::vector<std::filesystem::path> SegmentFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("journal-", 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace ServiceTests
