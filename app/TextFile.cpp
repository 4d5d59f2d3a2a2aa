#include "app/TextFile.h"

#include <filesystem>

#include "engine/platform/FileText.h"

namespace App {
namespace {

// Far past any script or import file a person writes; a device that never ends stops here.
constexpr size_t kMaxBytes = 256u << 20;

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  std::string reason;
  if (Engine::ReadFileBounded(path, kMaxBytes, text, reason, Engine::FileKinds::RegularOrStream)) return true;
  std::error_code ec;
  error = std::filesystem::is_directory(path, ec) ? reason : "cannot read " + path;
  return false;
}

}  // namespace App
