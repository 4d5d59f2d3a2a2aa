#include "app/TextFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace App {

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // A folder opens as a stream on Linux and reads as empty: it would pass for an empty file.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  if (in) buffer << in.rdbuf();
  if (!in || in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = buffer.str();
  return true;
}

}  // namespace App
