// The scenario runner's game-over commands (wait, tap), the state of the game-over flow and of
// levels in the dump, and the watch over the first moments of every new game.
#include <algorithm>

#include "app/ScenarioRunner.h"
#include "engine/scene/Time.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/GridManager.h"
#include "game/Levels/BonusXPManager.h"
#include "game/Levels/LevelManager.h"
#include "game/ScoreManager.h"
#include "services/Ads/AdScreen.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace App {

namespace {

// Returns null when the manager owning the area is missing, which Tap turns into a note. Names
// other than "menu", "bonus" and "continue" give the no-thanks area.
Engine::BoxCollider2D* Area(const GameOverManager& over, const std::string& what) {
  if (what == "menu") return over.gameOverHitbox;
  if (what == "bonus") return over.bonusXpManager ? over.bonusXpManager->rewardTapHitbox : nullptr;
  if (!over.continueManager) return nullptr;
  return what == "continue" ? over.continueManager->pressContinueHitbox : over.continueManager->pressNoThanksHitbox;
}

}  // namespace

// Names not matched here pass on to DialogHolds. The game-over manager is dereferenced before any
// name is compared, so it must exist even for a dialog or ad condition.
bool ScenarioRunner::Holds(const std::string& what) const {
  const GameOverManager& over = *_game.gameOver;
  if (what == "over") return over.IsOver;
  if (what == "prompt") return over.continueManager && over.continueManager->InRoutine();
  if (what == "menu") return over.MenuShowing();
  if (what == "tray") return TrayUsable();
  if (what == "ad") return Services::AdScreen::Showing();
  if (what == "no-ad") return !Services::AdScreen::Showing();
  if (what == "banner") return BannerShowing();
  return DialogHolds(what);
}

bool ScenarioRunner::WaitFor(const std::string& what, float seconds) {
  // Frame time, not wall time: the same script waits the same frames on any machine.
  double waited = 0;
  // The condition is tested before the time limit, so one that already holds succeeds without
  // running a frame, even with a limit of 0, and one met by the last frame still counts. With a
  // limit of 0.05 and frames of 0.02 s, three frames run before the wait gives up.
  while (!Holds(what)) {
    if (_quit || waited >= seconds) return false;
    const double before = Engine::Time::unscaledTime();
    Frame();
    // A frame that took no time still counts, so the wait always ends.
    waited += std::max(Engine::Time::unscaledTime() - before, 1e-4);
  }
  return true;
}

bool ScenarioRunner::Tap(const std::string& what, std::string& note) {
  const Engine::BoxCollider2D* area = Area(*_game.gameOver, what);
  if (!area) {
    note = "the scene has no '" + what + "' tap area";
    return false;
  }
  Engine::Vector2 corners[4];
  area->GetWorldCorners(corners);
  // Corners 0 and 2 are taken as opposite ones, so their midpoint is the centre of the area, also
  // when it is rotated.
  Press((corners[0] + corners[2]) * 0.5f);
  Release();
  return true;
}

// One piece that is unused, placeable and at rest is enough. The blocking states are checked
// first, since pieces may look ready while a menu, an ad or a held tray keeps the player from
// them.
bool ScenarioRunner::TrayUsable() const {
  const GameOverManager& over = *_game.gameOver;
  if (over.IsOver || over.MenuShowing() || Services::AdScreen::Showing() || _game.pieces->TrayHeld()) return false;
  for (const BlockPiece* piece : _game.pieces->pieces)
    if (!piece->IsUsed() && !piece->IsUnusable() && !piece->InMove()) return true;
  return false;
}

// Counts cells where logic and picture disagree: the block is no longer active but its display is
// still visible or clearing. Cells without a block or a display add nothing.
int ScenarioRunner::StaleCells() const {
  const auto& grid = *_game.grid;
  int stale = 0;
  for (int y = 0; y < grid.Height(); ++y)
    for (int x = 0; x < grid.Width(); ++x) {
      const auto* block = grid.GetGridBlockAt(x, y);
      const GridBlockDisplay* display = block ? block->Display : nullptr;
      stale += display && !block->IsActive() && (display->IsVisible() || display->IsClearing());
    }
  return stale;
}

// Meant to run once per frame, since each pass that gets to the end counts as one watched frame. A
// change in the number of games played restarts the watch.
void ScenarioRunner::Observe() {
  if (!_game.gameOver || !_game.pieces || !_game.score) return;
  if (ScoreManager::GamesPlayed() != _gamesPlayedSeen) {
    _gamesPlayedSeen = ScoreManager::GamesPlayed();
    _newGame = {};
    _newGame.active = true;
  }
  // Up to the new game's first drop: after it the board and score are the new game's own.
  if (!_newGame.active) return;
  // The frame in which the first drop is seen is left out of the figures, which then stay as they
  // are until the next game.
  if (ScoreManager::CurrentPiecesPlaced() > 0) {
    _newGame.active = false;
    return;
  }
  const int stale = StaleCells();
  _newGame.maxScoreShown = std::max(_newGame.maxScoreShown, _game.score->DisplayedCurrentScore());
  _newGame.maxStaleCells = std::max(_newGame.maxStaleCells, stale);
  // Counts frames, not separate pick-ups: one piece held for five frames over a stale board adds
  // 5.
  if (stale > 0 && _game.pieces->Selection()) ++_newGame.pickUpsOverStaleBoard;
  // Recorded before the counter goes up, so it is a zero-based index: a tray first usable on the
  // third watched frame gives 2. A negative value means not yet.
  if (_newGame.firstUsableFrame < 0 && TrayUsable()) _newGame.firstUsableFrame = _newGame.frames;
  ++_newGame.frames;
}

// Null until a new game has been watched. After the first drop the collected figures are still
// reported, but staleCellsNow is counted afresh at the time of the dump.
nlohmann::ordered_json ScenarioRunner::NewGameState() const {
  if (_newGame.frames == 0 && !_newGame.active) return nullptr;
  nlohmann::ordered_json watch;
  watch["frames"] = _newGame.frames;
  watch["maxScoreShown"] = _newGame.maxScoreShown;
  watch["maxStaleCells"] = _newGame.maxStaleCells;
  watch["pickUpsOverStaleBoard"] = _newGame.pickUpsOverStaleBoard;
  watch["firstUsableFrame"] = _newGame.firstUsableFrame;
  watch["staleCellsNow"] = StaleCells();
  return watch;
}

nlohmann::ordered_json ScenarioRunner::GameOverState() const {
  const GameOverManager& over = *_game.gameOver;
  nlohmann::ordered_json out;
  out["scoreShown"] = _game.score ? _game.score->DisplayedCurrentScore() : 0;
  nlohmann::ordered_json flow;
  flow["menuShowing"] = over.MenuShowing();
  flow["promptRunning"] = over.continueManager && over.continueManager->InRoutine();
  // -1 stands for a scene without a continue manager.
  flow["digit"] = over.continueManager ? over.continueManager->ShownDigit() : -1;
  flow["awaitingRewarded"] = over.AwaitingContinue();
  // Read from the save, not from the manager; a missing key counts as 0.
  flow["continuesUsed"] = ZUB::Saving::ZUBSave::LoadInt(GameOverManager::ContinuesUsedKey, 0);
  flow["gameOvers"] = over.GameOvers();
  out["gameOverFlow"] = flow;
  nlohmann::ordered_json bonus;
  const BonusXPManager* slider = over.bonusXpManager;
  bonus["active"] = slider && slider->IsActive();
  bonus["stopped"] = slider && slider->Stopped();
  bonus["amount"] = slider ? slider->GetCurrentAmount() : 0;
  out["bonusXP"] = bonus;
  nlohmann::ordered_json level;
  level["level"] = LevelManager::Level();
  level["exp"] = LevelManager::ExP();
  level["target"] = LevelManager::ExPToNextLevel();
  out["level"] = level;
  out["newGame"] = NewGameState();
  return out;
}

}  // namespace App
