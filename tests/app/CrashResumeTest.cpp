// The real program under the autoplay bot, killed with SIGKILL at random moments and started
// again on the same data, many times. Every save writes its state to a write-ahead log
// (BLOCKPUZZLE_SAVE_LOG) before it commits, and every launch logs what it loaded and the id of
// the save it found, so each restart can be checked against exactly the save it resumed.
// A run is killed once it has logged a random number of saves, so what the test checks does not
// depend on how fast the machine is.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/SaveLog.h"
#include "ProgramRun.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 60;
constexpr int kMaxSavesBeforeKill = 60;
// Only a guard against a hung program; no verdict depends on it.
constexpr auto kStallLimit = std::chrono::seconds(120);

std::vector<std::string> Args(const std::string& dataDir, unsigned seed) {
  return {"--data-dir", dataDir, "--autoplay", "--games", "100000", "--seed", std::to_string(seed), "--tags", ",gs02,gf03,"};
}

json GameOf(const json& line) {
  json g;
  for (const char* key : {"board", "tray", "score", "matches", "piecesPlaced", "gamesPlayed", "totalScore",
                          "totalMatches", "totalPieces", "bestScore", "bestMatches"})
    g[key] = line.at(key);
  return g;
}

// The log's records from `offset`, counting the skipped ones.
struct LogReader {
  std::string path;
  size_t offset = 0;
  int torn = 0, unreadable = 0;

  void Take(std::vector<json>& into, bool writerGone) {
    SaveLog::Records r = SaveLog::Read(path, offset, writerGone);
    torn += r.torn;
    unreadable += r.unreadable;
    for (json& l : r.lines) into.push_back(std::move(l));
  }
};

// Saves logged after the launch line; -1 before it.
int SavesAfterLaunch(const std::vector<json>& lines) {
  const auto launch = std::find_if(lines.begin(), lines.end(), [](const json& l) { return l.contains("restored"); });
  return launch == lines.end() ? -1 : static_cast<int>(lines.end() - launch - 1);
}

TEST(CrashResume, KilledAtRandomTheGameResumesExactlyAtACompletedSave) {
  TestSupport::TempDir dir;
  const std::string data = dir.file("data");
  std::mt19937 random(20240508);
  LogReader log{dir.file("saves.log")};
  std::map<std::string, json> saves;  // every logged save by id
  std::vector<std::string> previousRunSaves;
  json previousLaunch;
  int resumedGames = 0;

  for (int kill = 1; kill <= kKills; ++kill) {
    const std::string err = dir.file("stderr-" + std::to_string(kill) + ".txt");
    const int savesBeforeKill = std::uniform_int_distribution<int>(0, kMaxSavesBeforeKill)(random);
    AppTest::Child child(Args(data, 100 + kill), "/dev/null", err, {"BLOCKPUZZLE_SAVE_LOG=" + log.path});
    ASSERT_TRUE(child.started()) << "cannot start " << BLOCKPUZZLE_BINARY;
    // Wait for the launch line and then for the chosen number of saves, and kill at once.
    std::vector<json> lines;
    auto progress = Clock::now();
    while (SavesAfterLaunch(lines) < savesBeforeKill) {
      ASSERT_TRUE(child.Running()) << "run " << kill << " ended by itself (status " << child.Wait() << "):\n" << TestSupport::ReadAll(err);
      ASSERT_LT(Clock::now() - progress, kStallLimit) << "run " << kill << " stopped logging saves";
      const size_t before = lines.size();
      log.Take(lines, false);
      if (lines.size() != before) progress = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(child.Kill(), 128 + SIGKILL) << "the program ended by itself before the kill";
    log.Take(lines, true);

    // The run's lines: its own new-game saves, the launch line, then the saves of its drops.
    std::vector<std::string> runSaves;
    json launch;
    for (const json& l : lines) {
      if (l.contains("restored")) {
        ASSERT_TRUE(launch.is_null()) << "two launch lines in one run";
        launch = l;
      } else {
        saves[l.at("id")] = l;
        runSaves.push_back(l.at("id"));
      }
    }
    ASSERT_FALSE(launch.is_null()) << "run " << kill << " logged no launch";

    // The launch resumed exactly the state of one logged save, one that was not in the middle
    // of a drop.
    const std::string id = launch.at("id");
    ASSERT_TRUE(saves.count(id)) << "run " << kill << " resumed a save that was never logged: " << id;
    const json& resumed = saves.at(id);
    EXPECT_FALSE(resumed.at("inRelease").get<bool>()) << "run " << kill << " resumed a half-finished drop";
    EXPECT_EQ(GameOf(launch), GameOf(resumed)) << "run " << kill << " resumed another state than save " << id;
    if (launch.at("restored").get<bool>()) {
      ++resumedGames;
      // Nothing committed is lost: the save found is one of the last three the killed run
      // logged (a drop logs two saves in one batch, and the kill may come before its commit),
      // or, when that run had not committed a drop yet, the save it had itself resumed.
      std::vector<std::string> candidates(
          previousRunSaves.end() - std::min<long>(3, static_cast<long>(previousRunSaves.size())), previousRunSaves.end());
      if (previousRunSaves.size() <= 2) candidates.push_back(previousLaunch.value("id", std::string()));
      EXPECT_NE(std::find(candidates.begin(), candidates.end(), id), candidates.end())
          << "run " << kill << " resumed save " << id << ", not one of the last the killed run could have committed";
    }
    // Statistics never go backwards.
    if (!previousLaunch.is_null()) {
      for (const char* key : {"gamesPlayed", "totalScore", "totalMatches", "totalPieces", "bestScore", "bestMatches"})
        EXPECT_GE(launch.at(key).get<long long>(), previousLaunch.at(key).get<long long>())
            << key << " went back at run " << kill;
    }
    // The program never met a save it could not read.
    const std::string errors = TestSupport::ReadAll(err);
    EXPECT_EQ(errors.find("cannot"), std::string::npos) << "run " << kill << ":\n" << errors;
    previousRunSaves = runSaves;
    previousLaunch = launch;
  }
  EXPECT_GE(resumedGames, kKills / 2) << "most restarts should resume a game in progress";
  // A record cut by a kill is expected now and then; any other unreadable line is a fault.
  EXPECT_EQ(log.unreadable, 0);
  if (log.torn > 0) std::cout << "note: " << log.torn << " records torn by a kill were skipped\n";
}

}  // namespace
