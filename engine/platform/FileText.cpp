#include "engine/platform/FileText.h"

#include <fstream>
#include <vector>

namespace Engine {
namespace fs = std::filesystem;

namespace {

// At most `maxBytes` + 1 bytes of `in`: one past the bound tells a file that is too large.
std::string ReadUpTo(std::ifstream& in, size_t maxBytes) {
  std::string read;
  std::vector<char> block(64 * 1024);
  while (in && read.size() <= maxBytes) {
    const size_t want = std::min(block.size(), maxBytes + 1 - read.size());
    in.read(block.data(), static_cast<std::streamsize>(want));
    read.append(block.data(), static_cast<size_t>(in.gcount()));
  }
  return read;
}

}  // namespace

bool ReadFileBounded(const fs::path& file, size_t maxBytes, std::string& text, std::string& error, FileKinds kinds) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  const bool regular = fs::is_regular_file(status);
  if (!fs::exists(status)) {
    error = file.string() + " does not exist";
    return false;
  }
  if (!regular && kinds == FileKinds::Regular) {
    error = file.string() + " is not a regular file";
    return false;
  }
  // A folder opens as a stream on Linux and reads as empty: it would pass for an empty file.
  if (fs::is_directory(status)) {
    error = file.string() + " is a folder, not a file";
    return false;
  }
  if (regular) {
    const auto size = fs::file_size(file, ec);
    if (ec || size > maxBytes) {
      error = ec ? file.string() + " cannot be read: " + ec.message()
                 : file.string() + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                       " allowed";
      return false;
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be opened";
    return false;
  }
  std::string read = ReadUpTo(in, maxBytes);
  if (in.bad()) {
    error = file.string() + " cannot be read";
    return false;
  }
  // Checked again after reading: a file may grow in between, and a stream tells only now.
  if (read.size() > maxBytes) {
    error = file.string() + " holds more than the " + std::to_string(maxBytes) + " bytes allowed";
    return false;
  }
  text = std::move(read);
  return true;
}

bool WriteFileReplacing(const fs::path& file, std::initializer_list<std::string_view> parts) {
  const fs::path aside = file.string() + ".tmp";
  bool written = false;
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    for (const std::string_view part : parts) out.write(part.data(), static_cast<std::streamsize>(part.size()));
    out.close();
    written = !out.fail();
  }
  std::error_code ec;
  if (written) fs::rename(aside, file, ec);
  if (written && !ec) return true;
  fs::remove(aside, ec);
  return false;
}

}  // namespace Engine
