// Whole small files: a bounded read refuses what it must with a sentence and never reads past
// its bound; a replacing write leaves the old file or the new one, and no aside file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/FileText.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::FileKinds;

class FileText : public ::testing::Test {
 protected:
  TestSupport::TempDir dir;
};

TEST_F(FileText, ABoundedReadTakesAFileUpToItsBoundAndRefusesEverythingElseWithTheReason) {
  dir.write("sixteen", std::string(16, 'a'));
  dir.write("seventeen", std::string(17, 'a'));
  dir.write("empty", "");
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  struct Case {
    std::string path;
    FileKinds kinds;
    std::optional<std::string> text;  // read, or refused with `error` holding `why`
    std::string why;
  };
  for (const Case& c : {Case{dir.file("sixteen"), FileKinds::Regular, std::string(16, 'a'), ""},
                        Case{dir.file("empty"), FileKinds::Regular, "", ""},
                        Case{dir.file("seventeen"), FileKinds::Regular, std::nullopt, "holds 17 bytes, more than the 16 allowed"},
                        Case{dir.file("missing"), FileKinds::Regular, std::nullopt, "does not exist"},
                        Case{dir.file("folder"), FileKinds::Regular, std::nullopt, "is not a regular file"},
                        Case{dir.file("folder"), FileKinds::RegularOrStream, std::nullopt, "is a folder, not a file"},
                        // Refused before it is opened: opening a pipe nobody writes would block.
                        Case{dir.file("pipe"), FileKinds::Regular, std::nullopt, "is not a regular file"},
                        // A stream that never ends stops one byte past the bound.
                        Case{"/dev/zero", FileKinds::RegularOrStream, std::nullopt, "holds more than the 16 bytes allowed"}}) {
    std::string text = "untouched", error;
    const bool read = Engine::ReadFileBounded(c.path, 16, text, error, c.kinds);
    EXPECT_EQ(read, c.text.has_value()) << c.path << ": " << error;
    if (c.text) {
      EXPECT_EQ(text, *c.text) << c.path;
      continue;
    }
    EXPECT_EQ(text, "untouched") << c.path;
    EXPECT_EQ(error.rfind(c.path, 0), 0u) << "the sentence names the path: " << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.path << ": " << error;
  }
}

TEST_F(FileText, AReplacingWriteJoinsItsPartsOverTheOldFileAndLeavesNoAsideFile) {
  const std::string file = dir.write("state", "old contents, longer than the new");
  ASSERT_TRUE(Engine::WriteFileReplacing(file, {"new", "", " text\n"}));
  EXPECT_EQ(TestSupport::ReadAll(file), "new text\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(FileText, AFailedReplacingWriteKeepsTheOldFileAndRemovesTheAsideFile) {
  // The aside file lands on a full disk; or the rename meets a folder it cannot replace.
  const std::string full = dir.write("on full disk", "old");
  const bool haveFull = fs::exists("/dev/full");
  if (haveFull) fs::create_symlink("/dev/full", full + ".tmp");
  const std::string folder = dir.file("a folder");
  fs::create_directories(fs::path(folder) / "inside");
  for (const std::string& target : haveFull ? std::vector{full, folder} : std::vector{folder}) {
    EXPECT_FALSE(Engine::WriteFileReplacing(target, {"new"})) << target;
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp"))) << target;
  }
  if (haveFull) {
    EXPECT_EQ(TestSupport::ReadAll(full), "old");
  }
  EXPECT_TRUE(fs::is_directory(fs::path(folder) / "inside"));
  EXPECT_FALSE(Engine::WriteFileReplacing(dir.file("no such folder/file"), {"new"}));
}

}  // namespace
