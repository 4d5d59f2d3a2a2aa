// The real program on damaged data: garbage in every kind of stored value, and a preferences
// file that is no database at all. It must start, play and say what it could not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;

class CorruptData : public ::testing::Test {
 protected:
  // The program on the test's data directory; `args` are appended.
  ProgramRun Program(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", Data(), "--seed", "7", "--tags", ",gs02,"});
    return AppTest::Run(dir.path().string(), args);
  }
  // A few drops (the first always fits an empty board), then the state.
  ProgramRun Play() {
    std::ofstream(dir.file("play.txt")) << "frames 5\ndrag 0 4 4\ndrag 1 1 7\ndrag 2 7 1\nframes 5\n";
    return Program({"--script", dir.file("play.txt"), "--dump-state"});
  }
  std::string Data() const { return dir.file("data"); }

  TestSupport::TempDir dir;
};

TEST_F(CorruptData, GarbageInEveryKindOfStoredValue) {
  const ProgramRun first = Play();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_GT(AppTest::DumpedState(first).value("piecesPlaced", 0), 0);

  // One bad value of each kind: counters of the wrong type or below zero, save-store values
  // that do not parse, a moment that is no date, board and tray text that fits nothing.
  const nlohmann::json garbage = {
      {"TotalScore", {{"type", "string"}, {"value", "lots"}}},
      {"BestScore", {{"type", "float"}, {"value", 1.5}}},
      {"CurrentMatches", {{"type", "int"}, {"value", -4}}},
      {"BestScoreDaily", {{"type", "string"}, {"value", "x"}}},
      {"PreviousDateTime", {{"type", "string"}, {"value", "\"last tuesday\""}}},
      {"HighScoresBeatenThisRound", {{"type", "string"}, {"value", "{\"beatDaily\": tru"}}},
      {"IsGameOver", {{"type", "string"}, {"value", "no"}}},
      {"GridA", {{"type", "string"}, {"value", "1x1"}}},
      {"Piece0", {{"type", "int"}, {"value", 5}}},
      {"Piece1Shields", {{"type", "string"}, {"value", "??"}}},
  };
  std::ofstream(dir.file("garbage.json")) << garbage.dump();
  const ProgramRun import = Program({"prefs", "import", dir.file("garbage.json")});
  ASSERT_EQ(import.status, 0) << import.out << import.err;

  const ProgramRun damaged = Play();
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  for (const char* key : {"TotalScore", "BestScore", "CurrentMatches", "BestScoreDaily", "PreviousDateTime",
                          "HighScoresBeatenThisRound", "IsGameOver"})
    EXPECT_NE(damaged.err.find(std::string("\"") + key + "\""), std::string::npos) << key << " not reported:\n"
                                                                                    << damaged.err;
  EXPECT_NE(damaged.err.find("the saved game cannot be restored"), std::string::npos) << damaged.err;
  // A new game was played on an empty board.
  const nlohmann::json state = AppTest::DumpedState(damaged);
  ASSERT_FALSE(state.is_null()) << damaged.out;
  EXPECT_GT(state.value("piecesPlaced", 0), 0);
  EXPECT_GT(state.value("score", 0), 0);

  // Everything the game writes was rewritten: the next launch resumes without complaint.
  const ProgramRun after = Play();
  ASSERT_EQ(after.status, 0) << after.err;
  for (const char* key : {"TotalScore", "BestScore", "CurrentMatches", "GridA", "Piece0", "IsGameOver"})
    EXPECT_EQ(after.err.find(std::string("\"") + key + "\""), std::string::npos) << key << ":\n" << after.err;
  EXPECT_GE(AppTest::DumpedState(after).value("piecesPlaced", 0), state.value("piecesPlaced", 0));
}

TEST_F(CorruptData, DamagedPreferencesFile) {
  struct Case {
    const char* what;
    void (*damage)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::filesystem::path& db) {
         std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5a') << "not a database";
       }},
      {"cut in half",
       [](const std::filesystem::path& db) {
         std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2);
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Data());
    const ProgramRun first = Program({"--script", "/dev/null", "--dump-state"});
    ASSERT_EQ(first.status, 0) << c.what << first.err;
    // Fold the log into the file so the damage hits the data itself.
    for (const char* extra : {"prefs.db-wal", "prefs.db-shm"}) std::filesystem::remove(Data() + "/" + extra);
    const std::filesystem::path db = Data() + "/prefs.db";
    ASSERT_TRUE(std::filesystem::exists(db)) << c.what;
    c.damage(db);

    const ProgramRun damaged = Play();
    ASSERT_EQ(damaged.status, 0) << c.what << damaged.err;
    EXPECT_NE(damaged.err.find("prefs.db"), std::string::npos) << c.what << ": nothing reported\n" << damaged.err;
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(Data()))
      movedAside |= entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_TRUE(movedAside) << c.what;
    const nlohmann::json state = AppTest::DumpedState(damaged);
    EXPECT_GT(state.value("piecesPlaced", 0), 0) << c.what;

    // The new file works: the game just played resumes.
    const ProgramRun again = Program({"--script", "/dev/null", "--dump-state"});
    ASSERT_EQ(again.status, 0) << c.what << again.err;
    EXPECT_EQ(AppTest::DumpedState(again).value("board", nlohmann::json()), state.value("board", nlohmann::json())) << c.what;
    EXPECT_EQ(AppTest::DumpedState(again).value("score", -1), state.value("score", -2)) << c.what;
  }
}

}  // namespace
