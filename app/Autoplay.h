#pragma once
// A bot that plays whole games through the scenario runner's input path: for each move it
// picks the slot and board cell that clear the most lines (then touch the most filled cells
// and edges), drags the piece there and drops it. After a game over it answers the continue
// prompt (declines by default; see ContinueAnswer), closes every ad screen once it can be
// closed, waits for the game-over menu, taps it and waits until the new tray can be picked up.
// During an ad break it waits for the break to end (closing its ad) before the next move.
// Dialogs are answered as a player would (AutoplayDialogs.cpp): the terms notice is accepted,
// the consent form is answered "Accept all" (unless it answers itself), the review dialog gets
// "Not now", and any other popup or dialog is closed.
// Every wait is bounded in frame time; what it gives up on is logged and the run stops.
// Depends on: ScenarioRunner, the board's bit masks, the game-over flow, the ad screen.
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"

namespace App {

struct AutoplayGame {
  int score = 0;
  int moves = 0;
  int lines = 0;
  int continues = 0;  // continues granted in this game
};

// How the bot answers a continue prompt (it takes at most three continues a game).
enum class ContinueAnswer { Decline, Take, TimeOut };

struct AutoplaySettings {
  ContinueAnswer continueAnswer = ContinueAnswer::Decline;
  // The consent form answers itself (--consent-answer): the bot waits for it.
  bool consentFormAnswersItself = false;
  // BLOCKPUZZLE_AUTOPLAY_CONTINUE=decline|take|timeout (default decline; another value is
  // reported on stderr and declines).
  static AutoplaySettings FromEnvironment();
};

struct AutoplayReport {
  // Every game that reached a game over, the one the run stopped in included; a game goes on
  // in its entry after a continue.
  std::vector<AutoplayGame> games;
  int finished = 0;  // games played to the tap on their menu (the last: to its menu)
  long long drops = 0;
  double seconds = 0;          // wall time of the whole run
  double releaseSeconds = 0;   // CPU time of the frames that carried a drop's release
  int failedDrags = 0;
  int interruptedDrags = 0;  // drags that did not land because an ad screen came up meanwhile
  int prompts = 0;      // continue prompts seen
  int adsClosed = 0;    // ad screens the bot closed (interstitials, rewarded continues, breaks)
  int dialogsAnswered = 0;  // popups and service dialogs the bot answered or closed
  std::string stopped;  // why the run ended before its games, or ""
};

class Autoplay {
 public:
  explicit Autoplay(ScenarioRunner& runner, AutoplaySettings settings = AutoplaySettings::FromEnvironment())
      : _runner(runner), _settings(settings) {}

  // Plays `games` games; stops early only when the bot cannot make progress (logged, and
  // said in the report's `stopped`).
  AutoplayReport Play(int games);

  struct Move {
    int slot = -1;
    Engine::Vector2Int cell;
    int value = -1;
  };
  // The best move on the current board and tray; slot -1 when no piece fits.
  Move Choose() const;

 private:
  enum class Outcome { Continued, Ended, Stuck };
  // From a game over to the game going on again (a continue) or to the next game's tray;
  // `last`: the run's final game, which ends at its menu.
  Outcome FinishGameOver(AutoplayReport& report, bool last);
  // Closes the ad screen on view once its close button works; false when it would not close
  // within the bound.
  bool CloseAd(AutoplayReport& report);
  // Frames pass while an ad break runs, its ad closed when it shows; false when the break
  // did not end within the bound.
  bool WaitOutAdBreak(AutoplayReport& report);
  // Answers every popup and service dialog on screen until none covers the game; false
  // (the run stopped, with the reason) when one is still up after the bound.
  bool AnswerDialogs(AutoplayReport& report);
  // One press for the dialog on top; false when it has nothing the bot would press.
  bool AnswerTopDialog(AutoplayReport& report);
  // The current game's entry, made at its first game over and brought up to date at each.
  void RecordGameOver(AutoplayReport& report);
  void Stop(AutoplayReport& report, const std::string& why);

  ScenarioRunner& _runner;
  AutoplaySettings _settings;
  int _continuesThisGame = 0;
  bool _gameRecorded = false;  // the current game has its entry in the report
};

// One line per game and a summary, as printed by --autoplay.
std::string FormatReport(const AutoplayReport& report);

}  // namespace App
