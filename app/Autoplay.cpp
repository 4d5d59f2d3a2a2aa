/*
 * Plays games by stepping the scenario runner and deciding anew from the state it finds. Play
 * clears dialogs, then an ad, then a game over, waits for the ad break and the tray, and only then
 * has Choose pick a move to drag. Most steps that run frames go back to the top of the loop,
 * because a frame can bring up something new. FinishGameOver, with CloseAd, takes the game from
 * its end to a continue or the next tray. The continue count and the recorded flag tie the
 * repeated game overs of one game to one report entry.
 */
#include "app/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Log.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridManager.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "services/Ads/AdScreen.h"

namespace App {

namespace {

using BlockPuzzle::Grid::BoardBits;
using BlockPuzzle::Grid::BoardMask;
using BlockPuzzle::Grid::PopCount;

constexpr int kMaxMovesPerGame = 100000;
// Compared with > after the increment, so five failures are tolerated and the sixth stops the run.
constexpr int kMaxFailures = 5;
// Bounds of the waits, in frames of 1/60 s or frame-time seconds: the longest game-over flow
// (a 10 s prompt, a rewarded ad, the interstitial's 45 s) fits well inside.
constexpr int kGameOverFrames = 180 * 60;
constexpr int kAdFrames = 90 * 60;
constexpr float kTraySeconds = 10.0f;
// Under the tags that allow a continue at every game over, a bot that always takes one would
// never finish its game.
constexpr int kMaxContinuesPerGame = 3;

// Lines full in `filled` (rows, columns, houses when they count).
int FullLines(BoardBits filled, const BlockPuzzle::Grid::LineMasks& lines, bool houses) {
  // A line is full when masking the board with it gives back the whole line. Rows, columns and
  // houses are counted separately, so one cell can help fill three lines.
  int n = 0;
  for (BoardBits l : lines.rows) n += (filled & l) == l;
  for (BoardBits l : lines.columns) n += (filled & l) == l;
  if (houses)
    for (BoardBits l : lines.houses) n += (filled & l) == l;
  return n;
}

}  // namespace

// Looks one move ahead: every usable slot is tried at every cell where its piece fits. Only a
// strictly higher value replaces the best, so a tie goes to the lower slot, then to the lower bit.
Autoplay::Move Autoplay::Choose() const {
  const GameScene& game = _runner.game();
  const auto& grid = *game.grid;
  const BoardMask board = grid.Copy();
  const auto& lines = BlockPuzzle::Grid::LineMasks::For(grid.Width(), grid.Height());
  // Lines full before the move are subtracted later, so that a placement is credited only with the
  // lines it completes.
  const int already = FullLines(board.bits(), lines, grid.useHouseMatches);
  Move best;
  std::vector<Engine::Vector2Int> cells;
  for (size_t s = 0; s < game.pieces->pieces.size(); ++s) {
    const BlockPiece& piece = *game.pieces->pieces[s];
    if (piece.IsUsed() || piece.IsUnusable()) continue;
    const BoardBits fits = grid.PlacementMask(piece.pieceData);
    for (int bit = 0; bit < grid.Width() * grid.Height(); ++bit) {
      if (!((fits >> bit) & 1)) continue;
      // Bits run along a row first: on a board 9 wide, bit 22 is x 4, y 2.
      const Engine::Vector2Int centre{bit % grid.Width(), bit / grid.Width()};
      piece.pieceData.GetAllOverlappingIndices(centre, cells);
      BoardMask after = board;
      for (auto c : cells) after.Set(c, true);
      const int cleared = FullLines(after.bits(), lines, grid.useHouseMatches) - already;
      int contact = 0;
      for (auto c : cells)
        for (Engine::Vector2Int d : {Engine::Vector2Int{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = c.x + d.x, ny = c.y + d.y;
          // Neighbours are read from the board before the move, so the piece's own cells do not
          // count as contact. The bounds test comes first, which keeps Get to cells on the board.
          contact += !after.InBounds(nx, ny) || board.Get(nx, ny);
        }
      // A 3-cell piece that completes one line and touches 4 sides is worth 1043; one that
      // completes none and touches 8 is worth 83.
      const int value = cleared * 1000 + contact * 10 + static_cast<int>(cells.size());
      if (value > best.value) best = {static_cast<int>(s), centre, value};
    }
  }
  return best;
}

AutoplaySettings AutoplaySettings::FromEnvironment() {
  AutoplaySettings settings;
  const char* given = std::getenv("BLOCKPUZZLE_AUTOPLAY_CONTINUE");
  // Unset and empty are treated alike: the default answer, without a message.
  if (!given || !*given) return settings;
  const std::string answer = given;
  if (answer == "take") settings.continueAnswer = ContinueAnswer::Take;
  else if (answer == "timeout") settings.continueAnswer = ContinueAnswer::TimeOut;
  else if (answer != "decline")
    std::fprintf(stderr, "blockpuzzle: BLOCKPUZZLE_AUTOPLAY_CONTINUE=%s is not decline, take or timeout; declining\n", given);
  return settings;
}

// Records and logs the reason but does not end anything itself; the caller still has to break or
// return.
void Autoplay::Stop(AutoplayReport& report, const std::string& why) {
  report.stopped = why;
  Engine::Log::Warning("autoplay: " + why + "; stopping");
}

bool Autoplay::CloseAd(AutoplayReport& report) {
  // A rewarded ad closes at any time but pays only once its countdown ended: the bot waits for it.
  for (int frame = 0; frame < kAdFrames && Services::AdScreen::Visible(); ++frame) {
    std::string note;
    // A tap that fails is not an error here: a frame passes and it is tried again, for at most
    // kAdFrames passes.
    if (!Services::AdScreen::Visible()->RewardPending() && _runner.TapAd(true, note)) {
      ++report.adsClosed;
      _runner.Frame();
      continue;
    }
    _runner.Frame();
  }
  return !Services::AdScreen::Visible();
}

bool Autoplay::WaitOutAdBreak(AutoplayReport& report) {
  const OfferManager* offer = _runner.game().offer;
  // A quit ends the wait as a success, so it is not reported as a break that never ended.
  for (int frame = 0; frame < kAdFrames && offer && offer->InBreak() && !_runner.quit(); ++frame) {
    if (Services::AdScreen::Visible()) {
      if (!CloseAd(report)) return false;
      continue;
    }
    _runner.Frame();
  }
  return !offer || !offer->InBreak() || _runner.quit();
}

void Autoplay::RecordGameOver(AutoplayReport& report) {
  const AutoplayGame game{ScoreManager::CurrentScore(), ScoreManager::CurrentPiecesPlaced(), ScoreManager::CurrentMatches(),
                          _continuesThisGame};
  // A game that went on after a continue overwrites its own entry. Play clears the flag together
  // with starting an empty report, so back() is reached only after a push_back.
  if (_gameRecorded) report.games.back() = game;
  else report.games.push_back(game);
  _gameRecorded = true;
}

// Polls instead of following a fixed sequence, since an ad, the prompt and the menu can each come
// up at different moments. A pass that finds nothing to act on runs one frame.
Autoplay::Outcome Autoplay::FinishGameOver(AutoplayReport& report, bool last) {
  const GameScene& game = _runner.game();
  RecordGameOver(report);
  bool answered = false;
  for (int frame = 0; frame < kGameOverFrames && !_runner.quit(); ++frame) {
    if (Services::AdScreen::Visible()) {
      // The comma operator runs Stop first and then yields Stuck as the returned value.
      if (!CloseAd(report)) return Stop(report, "an ad screen would not close"), Outcome::Stuck;
      continue;
    }
    if (!game.gameOver->IsOver) {
      // Counted when the game is seen to go on, not at the tap on the prompt. The entry is updated
      // at once, so it is right even if the run stops before the next game over.
      ++_continuesThisGame;
      report.games.back().continues = _continuesThisGame;
      return Outcome::Continued;
    }
    if (game.gameOver->MenuShowing()) {
      // The entry as the menu shows it (a late point, an interstitial's end).
      RecordGameOver(report);
      // Both per-game fields are reset before the next game starts, so its first game over adds a
      // new entry.
      _continuesThisGame = 0;
      _gameRecorded = false;
      ++report.finished;
      if (last) return Outcome::Ended;
      std::string note;
      if (!_runner.Tap("menu", note)) return Stop(report, note), Outcome::Stuck;
      if (!_runner.WaitFor("tray", kTraySeconds))
        return Stop(report, "the new game's tray was not usable " + std::to_string(int(kTraySeconds)) + " s after the tap"),
               Outcome::Stuck;
      return Outcome::Ended;
    }
    const bool prompt = _runner.Holds("prompt");
    // The prompt can still be held for some frames after its answer; the flag keeps it from being
    // tapped and counted again.
    if (prompt && !answered) {
      answered = true;
      ++report.prompts;
      ContinueAnswer answer = _settings.continueAnswer;
      // With three continues granted, the fourth prompt of the same game is declined even under
      // Take.
      if (answer == ContinueAnswer::Take && _continuesThisGame >= kMaxContinuesPerGame) answer = ContinueAnswer::Decline;
      std::string note;
      if (answer != ContinueAnswer::TimeOut && !_runner.Tap(answer == ContinueAnswer::Take ? "continue" : "no-thanks", note))
        Engine::Log::Warning("autoplay: the continue prompt is left to run out: " + note);
      continue;
    }
    if (!prompt) answered = false;  // a later prompt (a second continue) is answered again
    _runner.Frame();
  }
  if (!_runner.quit()) Stop(report, "the game-over screen showed no menu within " + std::to_string(kGameOverFrames / 60) + " s");
  return Outcome::Stuck;
}

AutoplayReport Autoplay::Play(int games) {
  AutoplayReport report;
  const auto start = std::chrono::steady_clock::now();
  const GameScene& game = _runner.game();
  // Failures restart after a landed drop or a handled game over, interruptions only after a landed
  // drop. Keeping them apart stops ads from using up the allowance for failed drops.
  int failures = 0, interruptions = 0;
  _continuesThisGame = 0;
  _gameRecorded = false;
  while (report.finished < games && !_runner.quit()) {
    if (!AnswerDialogs(report)) break;
    if (Services::AdScreen::Visible()) {  // an ad break after a move
      if (!CloseAd(report)) {
        Stop(report, "an ad screen would not close");
        break;
      }
      continue;
    }
    if (game.gameOver->IsOver) {
      if (FinishGameOver(report, report.finished + 1 == games) == Outcome::Stuck) break;
      failures = 0;
      continue;
    }
    if (ScoreManager::CurrentPiecesPlaced() >= kMaxMovesPerGame) {
      Stop(report, "a game passed " + std::to_string(kMaxMovesPerGame) + " moves");
      break;
    }
    // A break's ad would come up in the middle of the next drag.
    if (!WaitOutAdBreak(report)) {
      Stop(report, "the ad break did not end within " + std::to_string(kAdFrames / 60) + " s");
      break;
    }
    // The wait can also end because the game did, which is not a stuck tray; the next check sends
    // that case back to the top.
    if (!_runner.TrayUsable() && !_runner.WaitFor("tray", kTraySeconds) && !game.gameOver->IsOver) {
      Stop(report, "the tray stayed unusable for " + std::to_string(int(kTraySeconds)) + " s");
      break;
    }
    if (game.gameOver->IsOver || Services::AdScreen::Visible()) continue;
    const Move move = Choose();
    if (move.slot < 0) {
      _runner.Frame();  // the tray check ends the game on the next release
      _runner.Release();
      if (++failures > kMaxFailures) {
        Stop(report, "no piece fits but the game goes on");
        break;
      }
      continue;
    }
    std::string note;
    const int placedBefore = ScoreManager::CurrentPiecesPlaced();
    const long long adFramesBefore = _runner.adScreenFrames();
    const bool ok = _runner.Drag(move.slot, move.cell, note);
    // A drag that the runner accepts still counts as landed only if the number of placed pieces
    // changed.
    const bool landed = ok && ScoreManager::CurrentPiecesPlaced() != placedBefore;
    // Comparing the frame counts also catches an ad that came and went within the drag.
    if (!landed && _runner.adScreenFrames() != adFramesBefore) {
      // The ad took the pointer; the move is tried again once it is closed.
      ++report.interruptedDrags;
      if (++interruptions > kMaxFailures) {
        Stop(report, "ad screens kept interrupting the drags");
        break;
      }
      continue;
    }
    if (!landed) {
      ++report.failedDrags;
      Engine::Log::Warning("autoplay: " + (note.empty() ? std::string("the drop did not land") : note));
      if (++failures > kMaxFailures) {
        Stop(report, "drops kept failing");
        break;
      }
      continue;
    }
    failures = 0;
    interruptions = 0;
    ++report.drops;
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.releaseSeconds = _runner.releaseSeconds();
  return report;
}

std::string FormatReport(const AutoplayReport& r) {
  std::string out;
  char line[256];
  long long score = 0;
  for (size_t i = 0; i < r.games.size(); ++i) {
    const AutoplayGame& g = r.games[i];
    std::snprintf(line, sizeof line, "game %zu: score %d, moves %d, lines %d, continues %d\n", i + 1, g.score, g.moves,
                  g.lines, g.continues);
    out += line;
    score += g.score;
  }
  // The averages fall back to 0 when their divisor is 0. As an example, 0.5 s of release time over
  // 1000 drops prints as 500.0 us.
  const double perSecond = r.seconds > 0 ? static_cast<double>(r.drops) / r.seconds : 0.0;
  std::snprintf(line, sizeof line,
                "autoplay: %zu games, %lld drops in %.2f s (%.0f drops per second; %.1f us per release frame), "
                "mean score %.1f, %d failed drags\n",
                r.games.size(), r.drops, r.seconds, perSecond,
                r.drops > 0 ? r.releaseSeconds * 1e6 / static_cast<double>(r.drops) : 0.0,
                r.games.empty() ? 0.0 : static_cast<double>(score) / static_cast<double>(r.games.size()), r.failedDrags);
  out += line;
  std::snprintf(line, sizeof line,
                "autoplay: %d continue prompts, %d ad screens closed, %d drags interrupted by an ad, %d dialogs answered\n",
                r.prompts, r.adsClosed, r.interruptedDrags, r.dialogsAnswered);
  out += line;
  if (!r.stopped.empty()) out += "autoplay: stopped early: " + r.stopped + "\n";
  return out;
}

}  // namespace App
