// The real program under the autoplay bot, killed with SIGKILL at random moments and started
// again on the same data, many times. Every save writes its state to a write-ahead log
// (BLOCKPUZZLE_SAVE_LOG) before it commits, and every launch logs what it loaded and the id of
// the save it found, so each restart can be checked against exactly the save it resumed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

extern char** environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
};

Child Start(const std::string& dataDir, const std::string& log, const std::string& err, unsigned seed) {
  std::vector<std::string> args = {BLOCKPUZZLE_BINARY, "--data-dir", dataDir, "--autoplay", "--games", "100000",
                                   "--seed", std::to_string(seed), "--tags", ",gs02,gf03,"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("BLOCKPUZZLE_SAVE_LOG=", 0) != 0) env.push_back(*e);
  env.push_back("BLOCKPUZZLE_SAVE_LOG=" + log);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  Child c;
  if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return c;
}

// Complete lines of the log from `offset` on; a line cut by the kill is not there (one write).
std::vector<json> ReadLines(const std::string& path, size_t& offset) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::vector<json> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // no newline yet: written later
    offset += line.size() + 1;
    lines.push_back(json::parse(line));
  }
  return lines;
}

json GameOf(const json& line) {
  json g;
  for (const char* key : {"board", "tray", "score", "matches", "piecesPlaced", "gamesPlayed", "totalScore",
                          "totalMatches", "totalPieces", "bestScore", "bestMatches"})
    g[key] = line.at(key);
  return g;
}

TEST(CrashResume, KilledAtRandomTheGameResumesExactlyAtACompletedSave) {
  TestSupport::TempDir dir;
  const std::string data = dir.file("data"), log = dir.file("saves.log"), err = dir.file("stderr.txt");
  std::mt19937 random(20240508);
  std::map<std::string, json> saves;  // every logged save by id
  std::vector<std::string> previousRunSaves;
  json previousLaunch;
  size_t offset = 0;
  int kills = 0, resumedGames = 0, checkedDrops = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(50);

  while (kills < 60 && Clock::now() < deadline) {
    const Child child = Start(data, log, err, 100 + kills);
    ASSERT_GT(child.pid, 0) << "cannot start " << BLOCKPUZZLE_BINARY;
    // Wait for the launch line, then let the bot play for a random while and kill it.
    std::vector<json> lines;
    const auto started = Clock::now();
    while (lines.empty() && Clock::now() - started < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (json& l : ReadLines(log, offset)) lines.push_back(std::move(l));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 250)(random)));
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended by itself before the kill (status " << status << ")";
    ++kills;
    for (json& l : ReadLines(log, offset)) lines.push_back(std::move(l));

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
    ASSERT_FALSE(launch.is_null()) << "run " << kills << " logged no launch";

    // The launch resumed exactly the state of one logged save, one that was not in the middle
    // of a drop.
    const std::string id = launch.at("id");
    ASSERT_TRUE(saves.count(id)) << "run " << kills << " resumed a save that was never logged: " << id;
    const json& resumed = saves.at(id);
    EXPECT_FALSE(resumed.at("inRelease").get<bool>()) << "run " << kills << " resumed a half-finished drop";
    EXPECT_EQ(GameOf(launch), GameOf(resumed)) << "run " << kills << " resumed another state than save " << id;
    if (launch.at("restored").get<bool>()) {
      ++resumedGames;
      // Nothing committed is lost: the save found is one of the last three the killed run
      // logged (a drop logs two saves in one batch, and the kill may come before its commit),
      // or, when that run had not committed a drop yet, the save it had itself resumed.
      std::vector<std::string> candidates(
          previousRunSaves.end() - std::min<long>(3, static_cast<long>(previousRunSaves.size())), previousRunSaves.end());
      if (previousRunSaves.size() <= 2) candidates.push_back(previousLaunch.value("id", std::string()));
      EXPECT_NE(std::find(candidates.begin(), candidates.end(), id), candidates.end())
          << "run " << kills << " resumed save " << id << ", not one of the last the killed run could have committed";
    }
    // Statistics never go backwards.
    if (!previousLaunch.is_null()) {
      for (const char* key : {"gamesPlayed", "totalScore", "totalMatches", "totalPieces", "bestScore", "bestMatches"})
        EXPECT_GE(launch.at(key).get<long long>(), previousLaunch.at(key).get<long long>())
            << key << " went back at run " << kills;
    }
    checkedDrops += static_cast<int>(runSaves.size()) / 2;
    previousRunSaves = runSaves;
    previousLaunch = launch;
  }
  EXPECT_GE(kills, 50);
  EXPECT_GE(resumedGames, kills / 2) << "most restarts should resume a game in progress";
  EXPECT_GT(checkedDrops, 1000);
  // The program never met a save it could not read.
  std::ifstream errors(err);
  std::string line;
  while (std::getline(errors, line)) EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
}

}  // namespace
