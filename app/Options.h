#pragma once
// The command line of blockpuzzle. Parse() never exits; main() acts on the result.
#include <optional>
#include <string>
#include <vector>

#include "services/Consent/ConsentAnswer.h"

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
  std::string remoteConfig;     // --remote-config URL|FILE: where the remote configuration comes from
  std::string attributionFile;  // --attribution FILE: the conversion data the attribution stand-in reports
  std::string adsFile;          // --ads FILE: how the local ad network behaves
  std::string audioOut;         // --audio-out FILE.wav: a headless run's sound
  std::optional<long long> clockStartMs;  // --clock MOMENT: the run's clock starts here (Unix ms)
  // --consent-answer all|none|LIST: the consent form answers itself so a moment after it shows.
  std::optional<Services::ConsentAnswer> consentAnswer;
  std::vector<std::string> rest;  // subcommand words (e.g. "prefs dump")
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the command line is wrong; say it with the usage and exit 2
};

// Refuses unknown options and words, an option given twice, empty paths, a --window past
// the screen bound, and options the chosen mode would ignore (--games without --autoplay,
// --frames with a tool mode, play options with "prefs", a malformed prefs command).
ParseResult Parse(const std::vector<std::string>& args);
// The two usage lines, printed with every command-line error.
std::string UsageText();
std::string HelpText();

}  // namespace App
