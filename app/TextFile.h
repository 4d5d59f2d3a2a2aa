#pragma once
// Reading a whole text file the user named (scripts, import files).
#include <string>

namespace App {

// The file's bytes (a pipe's too) into `text`; false with `error` naming the path when it is a
// folder, cannot be read or holds more than 256 MiB.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace App
