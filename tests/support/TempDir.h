#pragma once
// A fresh directory under the system temp folder, removed with everything in it at scope end.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Files.h"

namespace TestSupport {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "blockpuzzle-test-XXXXXX").string();
    _path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  const std::filesystem::path& path() const { return _path; }
  std::string file(const std::string& name) const { return (_path / name).string(); }
  // Writes `text` to the file `name` in this directory; its path.
  std::string write(const std::string& name, const std::string& text) const {
    WriteAll(file(name), text);
    return file(name);
  }

 private:
  std::filesystem::path _path;
};

}  // namespace TestSupport
