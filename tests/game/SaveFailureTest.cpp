// A game-state save whose commit cannot reach the file (the disk under the store refuses
// writes, as a full one does), then can again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/SaveLog.h"
#include "GameFixture.h"
#include "support/FailingDisk.h"
#include "support/PreferencesTestKit.h"

namespace {

using TestSupport::FailingDisk;
using TestSupport::ShippedGameTest;
using Beaten = ScoreManager::HighScoresBeatenThisRound;

class SaveFailureTest : public ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    // The store reopens over a disk whose writes fail on demand, on a clock the test moves.
    Preferences::Close();
    disk.emplace();
    Preferences::Open(dir.path().string());
  }
  void TearDown() override {
    ShippedGameTest::TearDown();
    disk.reset();
  }
  void DiskFull() { disk->FailWrites(SQLITE_FULL); }
  // Space is back, and the store's pause before trying the file again has passed.
  void SpaceBack() {
    disk->Heal();
    clock.PassPause();
  }
  // The game as a relaunch must find it.
  std::string Shown() const {
    const Beaten b = score->highScoresBeatenThisRound();
    return BoardCells() + "|" + BoardShields() + "|" + Tray() + std::to_string(ScoreManager::CurrentScore()) + "|" +
           std::to_string(ScoreManager::CurrentPiecesPlaced()) + "|" + std::to_string(b.beatDaily) +
           std::to_string(b.beatWeekly) + std::to_string(b.beatMonthly) + std::to_string(b.beatAllTime);
  }
  // Relaunches from what the file holds.
  void Relaunch() {
    Kill();
    Preferences::Close();
    Preferences::Open(dir.path().string());
    Launch();
  }

  // What the file holds of the save's keys, as another process reads it, against the game's.
  void ExpectFileHoldsTheGame() const {
    const std::map<std::string, std::string> rows = TestSupport::RowsOnDisk(dir.file("prefs.db"));
    for (const char* key : {"GridA", "GridB", "GridShieldsA", "Piece0", "Piece1", "Piece2", "HighScoresBeatenThisRound"})
      EXPECT_EQ(rows.count(key) ? rows.at(key) : "(none)", Preferences::GetString(key, "(none)")) << key;
    for (const char* key : {"CurrentScore", "CurrentPiecesPlaced", "IsGameOver"})
      EXPECT_EQ(rows.count(key) ? rows.at(key) : "(none)", std::to_string(Preferences::GetInt(key, -1))) << key;
  }

  TestSupport::FakeClock clock;
  std::optional<FailingDisk> disk;
};

TEST_F(SaveFailureTest, SaveThatDidNotLandIsReportedAndTheNextWritesTheWholeState) {
  Launch();
  ASSERT_TRUE(save->LastSaveLanded());
  const std::string beforeDrop = Shown();
  DiskFull();
  // The first points of the game beat every best: the flag record changes in this drop.
  ASSERT_TRUE(DropSlot(0));
  EXPECT_FALSE(save->LastSaveLanded());
  EXPECT_EQ(WarningsMentioning("did not reach the storage"), 1);
  EXPECT_FALSE(save->SaveState()) << "a direct save says so too";
  EXPECT_EQ(WarningsMentioning("did not reach the storage"), 1) << "a full disk fails every save: said once";
  EXPECT_EQ(score->highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
  SpaceBack();
  ASSERT_NE(Shown(), beforeDrop);
  ASSERT_TRUE(DropSlot(1));
  EXPECT_TRUE(save->LastSaveLanded());
  const std::vector<std::string> infos = log.Infos();
  EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                          [](const std::string& line) {
                            return line.find("reached the storage again after 2 failed save(s)") != std::string::npos;
                          }),
            1);
  ExpectFileHoldsTheGame();
  const std::string afterSecondDrop = Shown();
  Relaunch();
  ASSERT_TRUE(save->Restored());
  EXPECT_EQ(Shown(), afterSecondDrop);
}

TEST_F(SaveFailureTest, SaveLogKeepsOnlySavesThatLanded) {
  const std::string log = dir.file("saves.log");
  ::setenv("BLOCKPUZZLE_SAVE_LOG", log.c_str(), 1);
  SaveLog::Reopen();
  ::unsetenv("BLOCKPUZZLE_SAVE_LOG");
  ASSERT_TRUE(SaveLog::Enabled());
  struct LogOffAtTheEnd {
    ~LogOffAtTheEnd() { SaveLog::Reopen(); }
  } off;
  auto saveLines = [&] {
    std::vector<nlohmann::json> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (auto j = nlohmann::json::parse(line); !j.contains("restored")) lines.push_back(j);
    return lines;
  };
  Launch();
  const size_t landed = saveLines().size();
  ASSERT_GT(landed, 0u);
  DiskFull();
  ASSERT_TRUE(DropSlot(0));
  ASSERT_FALSE(save->LastSaveLanded());
  SpaceBack();
  EXPECT_EQ(saveLines().size(), landed) << "the failed save is not in the log";
  ASSERT_TRUE(DropSlot(1));
  ASSERT_TRUE(save->LastSaveLanded());
  const std::vector<nlohmann::json> lines = saveLines();
  ASSERT_EQ(lines.size(), landed + 1);
  EXPECT_EQ(lines.back().at("id"), Preferences::GetString("SaveLogId"));
  EXPECT_EQ(lines.back().at("piecesPlaced"), 2);
}

}  // namespace
