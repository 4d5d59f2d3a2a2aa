#pragma once
// Whole small files: read with a bound on their size, and replaced whole, so a process killed
// mid-write leaves either the old file or the new one, never half of one.
// Depends on: nothing of ours.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

enum class FileKinds {
  Regular,          // a plain file only: a pipe or a device could block or never end
  RegularOrStream,  // a pipe or device as well (a tool's input named by the user), read up to the bound
};

// Reads `file` whole when it holds at most `maxBytes`; false with a sentence naming the path in
// `error` otherwise (missing, a folder, not of `kinds`, unreadable, too large).
bool ReadFileBounded(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error,
                     FileKinds kinds = FileKinds::Regular);

// Writes `parts` one after another to `file` + ".tmp" and renames that over `file`. False when
// any step failed; the aside file is then removed and `file` is as it was.
bool WriteFileReplacing(const std::filesystem::path& file, std::initializer_list<std::string_view> parts);

}  // namespace Engine
