#pragma once
// The command line of blockpuzzle. Parse() never exits; main() acts on the result.
#include <optional>
#include <string>
#include <vector>

namespace App {

struct Options {
  bool headless = false;
  long long frames = -1;  // -1: until the window closes
  std::string dataDir;    // empty: the player's XDG data directory
  std::string screenshot;
  int windowWidth = 0, windowHeight = 0;  // 0: the backend chooses
  std::string tags;
  bool tagsGiven = false;
  std::optional<unsigned long long> seed;
  bool verbose = false;
  std::string script;      // scenario script, run headless
  bool dumpState = false;  // print the game state as JSON at the end
  bool autoplay = false;   // a bot plays `games` whole games
  int games = 1;
  bool help = false;
  std::vector<std::string> rest;  // subcommand words (e.g. "prefs dump")
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the command line is wrong; say it and exit 2
};

ParseResult Parse(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace App
