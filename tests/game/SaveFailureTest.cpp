// A game-state save whose commit cannot reach the file: the store's log file is not allowed
// to grow (a file-size limit, as a full disk would refuse it), then allowed again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "LaunchedGame.h"
#include "game/SaveLog.h"

namespace {

using TestSupport::LaunchedGameTest;
using Beaten = ScoreManager::HighScoresBeatenThisRound;

// While it lives, no file of this process may grow past `bytes`: writes beyond fail (EFBIG)
// instead of raising the signal that would end the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    _handler = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &_old);
    const rlimit limited{bytes, _old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &_old);
    ::signal(SIGXFSZ, _handler);
  }

 private:
  rlimit _old{};
  sighandler_t _handler = SIG_DFL;
};

class SaveFailureTest : public LaunchedGameTest {
 protected:
  // The store commits by appending to its write-ahead file; capped at its size, the next
  // commit cannot land (the save log, far smaller, still can).
  rlim_t StoreLogSize() const { return static_cast<rlim_t>(std::filesystem::file_size(dir.file("prefs.db-wal"))); }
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
};

TEST_F(SaveFailureTest, SaveThatDidNotLandIsReportedAndTheNextWritesTheWholeState) {
  Launch();
  ASSERT_TRUE(save->LastSaveLanded());
  const std::string beforeDrop = Shown();
  {
    FileSizeLimit full(StoreLogSize());
    // The first points of the game beat every best: the flag record changes in this drop.
    ASSERT_TRUE(DropFirstFit(0));
    EXPECT_FALSE(save->LastSaveLanded());
    EXPECT_EQ(WarningsMentioning("did not reach the storage"), 1);
    EXPECT_FALSE(save->SaveState()) << "a direct save says so too";
    EXPECT_EQ(score->highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
  }
  ASSERT_NE(Shown(), beforeDrop);
  ASSERT_TRUE(DropFirstFit(1));
  EXPECT_TRUE(save->LastSaveLanded());
  const std::string afterSecondDrop = Shown();
  Relaunch();
  ASSERT_TRUE(save->Restored());
  EXPECT_EQ(Shown(), afterSecondDrop);
}

TEST_F(SaveFailureTest, SaveLogKeepsOnlySavesThatLanded) {
  const std::string log = dir.file("saves.log");
  ::setenv("BLOCKPUZZLE_SAVE_LOG", log.c_str(), 1);
  const bool logging = SaveLog::Enabled();
  ::unsetenv("BLOCKPUZZLE_SAVE_LOG");
  // The log is chosen once per process; ctest runs every test in its own.
  if (!logging) GTEST_SKIP() << "the save log was already off in this process";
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
  {
    FileSizeLimit full(StoreLogSize());
    ASSERT_TRUE(DropFirstFit(0));
    ASSERT_FALSE(save->LastSaveLanded());
  }
  EXPECT_EQ(saveLines().size(), landed) << "the failed save is not in the log";
  ASSERT_TRUE(DropFirstFit(1));
  ASSERT_TRUE(save->LastSaveLanded());
  const std::vector<nlohmann::json> lines = saveLines();
  ASSERT_EQ(lines.size(), landed + 1);
  EXPECT_EQ(lines.back().at("id"), Preferences::GetString("SaveLogId"));
  EXPECT_EQ(lines.back().at("piecesPlaced"), 2);
}

}  // namespace
