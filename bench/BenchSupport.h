#pragma once
// What every benchmark needs around the code it measures: a scratch data folder, and a log that
// stays quiet (a benchmark of a failing disk must not measure the terminal).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Log.h"

namespace Bench {

// A fresh folder under the system temp folder, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-data-XXXXXX").string();
    _path = mkdtemp(pattern.data()) ? pattern : std::string(".");
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

// Drops every log line while alive.
class SilentLog {
 public:
  SilentLog() { Engine::Log::SetSink([](Engine::Log::Level, const std::string&) {}); }
  ~SilentLog() { Engine::Log::SetSink({}); }
  SilentLog(const SilentLog&) = delete;
  SilentLog& operator=(const SilentLog&) = delete;
};

}  // namespace Bench
