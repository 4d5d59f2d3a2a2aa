#pragma once
// A bot that plays whole games through the scenario runner's input path: for each move it
// picks the slot and board cell that clear the most lines (then touch the most filled cells
// and edges), drags the piece there and drops it; after a game over it taps for a new game.
// Depends on: ScenarioRunner, the board's bit masks.
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"

namespace App {

struct AutoplayGame {
  int score = 0;
  int moves = 0;
  int lines = 0;
};

struct AutoplayReport {
  std::vector<AutoplayGame> games;
  long long drops = 0;
  double seconds = 0;          // wall time of the whole run
  double releaseSeconds = 0;   // CPU time of the frames that carried a drop's release
  int failedDrags = 0;
};

class Autoplay {
 public:
  explicit Autoplay(ScenarioRunner& runner) : _runner(runner) {}

  // Plays `games` games; stops early only when the bot cannot make progress (logged).
  AutoplayReport Play(int games);

  struct Move {
    int slot = -1;
    Engine::Vector2Int cell;
    int value = -1;
  };
  // The best move on the current board and tray; slot -1 when no piece fits.
  Move Choose() const;

 private:
  ScenarioRunner& _runner;
};

// One line per game and a summary, as printed by --autoplay.
std::string FormatReport(const AutoplayReport& report);

}  // namespace App
