#pragma once
// Runs of the real program around the end of a game: a saved 8x8 board whose next drop ends
// the game, ads scripts written into the test's folder, the dumped state and the events read
// back through "blockpuzzle events --json".
//
// The board (rows top first) keeps one hole per row on the diagonal and two at the bottom
// left; the tray is a single cell and two 3x3 blocks. The single dropped on (7, 7) clears the
// top row and the right column, and the blocks still fit nowhere: the game is over, with
// room left for longer shapes along the cleared lines (a ranked continue tray differs from
// single cells there).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace AppTest {

// Ads ready within a second of the launch; one-second ads whose close works at once.
inline constexpr const char* kQuickAds = R"({"initDelaySeconds": 0.2,
  "defaults": {"loadLatencySeconds": 0.3, "countdownSeconds": 1, "closeableAfterSeconds": 0.3, "revenue": 0.015}})";
inline constexpr const char* kRewardedUnit = "bp-and-rewarded-continue";
inline constexpr const char* kGameWonUnit = "bp-and-interstitial-gamewon";
inline constexpr const char* kNewGameUnit = "bp-and-interstitial-newgame";
// The variants every run fixes, around the continue and ad-break items a test chooses.
inline std::string Tags(const std::string& items) { return ",pd50,gs01,gm01,sv01,gf01,tu02,hs02," + items + ",lc00,"; }
// Ads quickly ready for the game over, then the drop that ends the game.
inline constexpr const char* kEndTheGame = "frames 60\ndrag 0 7 7\n";
// A finished game's score and the gate of the ad network (after the fifth finished game).
inline constexpr int kEndingScore = 87;

class GameLoopTest : public ::testing::Test {
 protected:
  std::string Data() const { return dir.file("data"); }
  // An empty data folder, but for the generated art and sound: making them anew costs every
  // launch on a fresh folder its first seconds.
  void FreshData() {
    std::filesystem::remove_all(Data());
    ShareAssetCache();
  }
  // The generated-asset cache of the first launch of this process, copied into a data folder
  // that has none, or taken from this one when no launch kept one yet.
  void ShareAssetCache() {
    static TestSupport::TempDir shared;
    const std::filesystem::path mine = std::filesystem::path(Data()) / "generated-assets.cache";
    const std::filesystem::path kept = shared.path() / "generated-assets.cache";
    std::error_code ignored;
    if (std::filesystem::exists(kept) && !std::filesystem::exists(mine)) {
      std::filesystem::create_directories(Data(), ignored);
      std::filesystem::copy_file(kept, mine, ignored);
    } else if (!std::filesystem::exists(kept) && std::filesystem::exists(mine)) {
      std::filesystem::copy_file(mine, kept, ignored);
    }
  }
  std::string Scratch() const { return dir.path().string(); }

  // Stored keys in the prefs dump's form, {"KEY": {"type", "value"}}.
  void Import(const nlohmann::json& entries) {
    ShareAssetCache();
    const ProgramRun r = AppTest::Run(Scratch(), {"--data-dir", Data(), "prefs", "import", dir.write("import.json", entries.dump())});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // The board and tray described at the top, with the score `score`.
  void ImportEndingBoard(int score = 50) {
    const std::vector<std::string> rows = {"11111110", "11111101", "11111011", "11110111",
                                           "11101111", "11011111", "10111111", "00111111"};
    std::string flags;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) flags += rows[7 - y][x];
    nlohmann::json file;
    auto put = [&](const std::string& key, const char* type, nlohmann::json v) { file[key] = {{"type", type}, {"value", v}}; };
    put("GridA", "string", flags.substr(0, 32));
    put("GridB", "string", flags.substr(32));
    put("GridShieldsA", "string", std::string(64, '0'));
    put("GridShieldsB", "string", "");
    put("CurrentScore", "int", score);
    put("GamesPlayed", "int", 1);
    put("IsGameOver", "int", 0);
    const char* tray[] = {"000010000", "111111111", "111111111"};
    for (int i = 0; i < 3; ++i) {
      put("Piece" + std::to_string(i), "string", tray[i]);
      put("Piece" + std::to_string(i) + "Shields", "string", "000000000");
    }
    Import(file);
  }
  // The app profile's record with `gamesWon` finished games: the ad gate opens past four.
  void ImportGamesWon(int gamesWon) {
    Import({{"SavedAppData-ZUBUniques", {{"type", "string"}, {"value", nlohmann::json{{"cLTGamesWon", gamesWon}}.dump()}}}});
  }

  // One --script run with `tags` and the ads script `ads`; the dumped state (status 0 asserted).
  nlohmann::json Launch(const std::string& tags, const std::string& script, const std::string& ads = kQuickAds,
                        const std::vector<std::string>& env = {}, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--data-dir", Data(), "--seed", "7", "--tags", tags, "--ads", dir.write("ads.json", ads),
                                     "--script", dir.write("script.txt", script + "\n"), "--dump-state"};
    args.insert(args.end(), extra.begin(), extra.end());
    ShareAssetCache();
    run = AppTest::Run(Scratch(), args, env);
    EXPECT_EQ(run.status, 0) << run.err;
    ShareAssetCache();
    return DumpedState(run);
  }
  // The states the last launch's `dump` commands printed, in order (its --dump-state last).
  std::vector<nlohmann::json> Dumps() const {
    std::vector<nlohmann::json> states;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("{\"board\"", 0) == 0) states.push_back(nlohmann::json::parse(line, nullptr, false));
    return states;
  }
  // An --autoplay run of `games` games; its output (its exit status `status` asserted).
  ProgramRun Autoplay(const std::string& tags, int games, const std::string& ads = kQuickAds,
                      const std::vector<std::string>& env = {}, int status = 0) {
    ShareAssetCache();
    ProgramRun r = AppTest::Run(Scratch(), {"--data-dir", Data(), "--seed", "7", "--tags", tags, "--ads", dir.write("ads.json", ads),
                                   "--autoplay", "--games", std::to_string(games)},
                       env);
    EXPECT_EQ(r.status, status) << r.err;
    ShareAssetCache();
    return r;
  }

  // The analytics events named `name`, in order.
  std::vector<nlohmann::json> Named(const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : EventsAfter(Scratch(), Data(), 0))
      if (e["name"] == name) found.push_back(e);
    return found;
  }
  // The record number of the n-th "cGameWon" (counted from 1); 0 when there were fewer.
  uint64_t NthGameWon(int n) {
    const std::vector<nlohmann::json> won = Named("cGameWon");
    return n >= 1 && static_cast<size_t>(n) <= won.size() ? won[static_cast<size_t>(n) - 1]["seq"].get<uint64_t>() : 0;
  }
  // Names of the events `service` received, in order.
  std::vector<std::string> Names(const std::string& service = "analytics") {
    std::vector<std::string> names;
    for (const nlohmann::json& e : EventsAfter(Scratch(), Data(), 0, service)) names.push_back(e["name"]);
    return names;
  }
  // The ad network's records about `unit`, by kind ("load", "show", "displayed", ...).
  std::vector<std::string> AdRecords(const std::string& unit) {
    std::vector<std::string> kinds;
    for (const nlohmann::json& r : EventsAfter(Scratch(), Data(), 0, "ads", ""))
      if (r["name"] == unit) kinds.push_back(r["kind"]);
    return kinds;
  }
  static long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
  }
  // Where `name` first appears in `names`; names.size() when it does not.
  static size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  }

  TestSupport::TempDir dir;
  ProgramRun run;
};

}  // namespace AppTest
