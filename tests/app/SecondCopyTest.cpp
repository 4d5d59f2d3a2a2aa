// One game per data folder: while the folder is held, by the test through DataDirLock or by a
// running game, every run that would write is refused with status 1 and a message and leaves
// the folder exactly as it was; prefs dump still reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/DataDirLock.h"
#include "ProgramRun.h"
#include "support/Files.h"
#include "support/FolderLock.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kRefusal = "another copy of the game is running on the data folder";

class SecondCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Program({"prefs", "set", "QAMarker", "int", "77"}).status, 0);
    std::ofstream(dir.file("play.txt")) << "frames 5\ndrag 0 4 4\nframes 5\n";
    std::ofstream(dir.file("import.json")) << R"({"QAMarker": {"type": "int", "value": 2}})";
    ASSERT_EQ(Program({"--script", dir.file("play.txt")}).status, 0);
  }
  AppTest::ProgramRun Program(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", Data(), "--seed", "5", "--tags", ",gs02,"});
    return AppTest::Run(dir.path().string(), args);
  }
  std::string Data() const { return dir.file("data"); }
  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Data()))
      if (entry.is_regular_file()) files[entry.path().string()] = TestSupport::ReadAll(entry.path().string());
    return files;
  }
  int DumpedMarker() {
    const AppTest::ProgramRun dump = Program({"prefs", "dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    const auto prefs = nlohmann::json::parse(dump.out, nullptr, false);
    return prefs.is_object() && prefs.contains("QAMarker") ? prefs["QAMarker"].value("value", -1) : -1;
  }

  TestSupport::TempDir dir;
};

TEST_F(SecondCopy, EveryRunThatWritesIsRefusedWhileTheFolderIsHeld) {
  const std::vector<std::vector<std::string>> writers = {
      {"--headless", "--frames", "5"},
      {"--script", dir.file("play.txt"), "--dump-state"},
      {"--autoplay", "--games", "1"},
      {"prefs", "set", "QAMarker", "int", "1"},
      {"prefs", "import", dir.file("import.json")},
  };
  std::string error;
  std::optional<Engine::DataDirLock> lock = Engine::DataDirLock::Acquire(Data(), error);
  ASSERT_TRUE(lock) << error;
  const auto before = Snapshot();
  for (const auto& args : writers) {
    const AppTest::ProgramRun r = Program(args);
    EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(kRefusal), std::string::npos) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(Snapshot(), before) << args[0] << " changed the data folder";
  }
  EXPECT_EQ(DumpedMarker(), 77);
  EXPECT_EQ(Snapshot(), before) << "prefs dump changed the data folder";

  lock.reset();
  for (const auto& args : writers) EXPECT_EQ(Program(args).status, 0) << args[0] << " once the folder is free";
  EXPECT_EQ(DumpedMarker(), 2) << "the import ran last";
}

TEST_F(SecondCopy, ARunningGameHoldsItsFolderUntilItEnds) {
  AppTest::Child first({"--data-dir", Data(), "--headless", "--frames", "1000000000"}, dir.file("first.out"),
                       dir.file("first.err"));
  ASSERT_TRUE(first.started());
  // A guard against a program that never starts; no verdict depends on the time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!TestSupport::FolderLockHeld(Data())) {
    ASSERT_TRUE(first.Running()) << TestSupport::ReadAll(dir.file("first.err"));
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first copy never took its folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const AppTest::ProgramRun second = Program({"--script", dir.file("play.txt")});
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find(kRefusal), std::string::npos) << second.err;
  EXPECT_EQ(DumpedMarker(), 77) << "prefs dump reads while the game runs";
  EXPECT_TRUE(first.Running()) << "the first copy is undisturbed";

  // The kernel drops the lock with the process: a killed game leaves none behind.
  first.Kill();
  EXPECT_FALSE(TestSupport::FolderLockHeld(Data()));
  EXPECT_EQ(Program({"--script", dir.file("play.txt")}).status, 0);
}

}  // namespace
