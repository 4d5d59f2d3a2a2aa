#include "game/StateSaveManager.h"

#include <cassert>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridManager.h"
#include "game/SavedGameCheck.h"
#include "game/SaveLog.h"
#include "game/ScoreManager.h"

using Engine::Preferences;

namespace {
void Warn(const std::string& message) { Engine::Log::Warning("[StateSaveManager] - " + message); }
void Info(const std::string& message) { Engine::Log::Info("[StateSaveManager] - " + message); }
}  // namespace

StateSaveManager::~StateSaveManager() {
  if (Main == this) Main = nullptr;
}

void StateSaveManager::Awake() {
  Main = this;
  if (scoreManager) ScoreManager::Main = scoreManager;
  // Unwired: the scene wires the components and calls LoadState itself.
  if (Wired()) LoadState();
}

void StateSaveManager::LoadState() {
  assert(Wired() && "StateSaveManager::LoadState needs the board, the tray and the score wired");
  assert(!_hasLoaded && "StateSaveManager::LoadState runs once per scene");
  if (!Wired() || _hasLoaded) return;
  ScoreManager::Main = scoreManager;
  gridManager->Initialize();
  blockPieceManager->Initialize();
  scoreManager->LoadAll();
  _restored = false;
  const bool gameOver = Preferences::IsOpen() && Preferences::HasKey("IsGameOver") &&
                        Preferences::GetInt("IsGameOver", 0) == 1;
  if (Preferences::IsOpen())
    if (const auto type = Preferences::TypeOf("IsGameOver"); type && *type != Preferences::Type::Int)
      Warn(std::string("cannot read \"IsGameOver\" (a ") + Preferences::TypeName(*type) +
           " entry, not an int); taking the game as not over");
  if (!BlockPieceManager::WasInitialized() || gameOver) {
    _hasLoaded = true;
    LoadInitialState();
    LogLaunch();
    return;
  }
  // Check everything before touching the board, so a damaged save never leaves half a game.
  std::string problem = SavedGameCheck::Tray(static_cast<int>(blockPieceManager->pieces.size()));
  if (problem.empty() && Preferences::GetInt("CurrentScore", 0) != 0)
    problem = SavedGameCheck::Board(gridManager->Width(), gridManager->Height());
  if (!problem.empty()) {
    Warn("the saved game cannot be restored (" + problem + "); starting a new game");
    // What the lost game had beaten is not reported by the next one.
    scoreManager->SaveHighScoresBeatenThisRound({});
    _hasLoaded = true;
    LoadInitialState();
    LogLaunch();
    return;
  }
  Preferences::SetInt("IsGameOver", 0);
  gridManager->LoadGridState();
  blockPieceManager->LoadCurrentPieces();
  _hasLoaded = true;
  _restored = true;
  LogLaunch();
}

void StateSaveManager::LogLaunch() const {
  if (!SaveLog::Enabled()) return;
  nlohmann::ordered_json line = {{"restored", _restored}, {"id", Preferences::GetString("SaveLogId")}};
  line.update(SaveLog::Snapshot(*gridManager, *blockPieceManager, *scoreManager));
  SaveLog::Append(line);
}

void StateSaveManager::LoadInitialState() {
  // One batch, so a kill during the start of a new game leaves the previous state whole.
  SaveScope scope;
  // The score first: the new tray's shield roll must not see the last game's score.
  scoreManager->ResetCurrentScore();
  blockPieceManager->InitializeNewPieces();
  if (GameOverManager::Main) GameOverManager::Main->StartNewGame();
  SaveState();
  scope.Commit();
}

bool StateSaveManager::SaveState() {
  ++_saveCount;
  if (!_hasLoaded || !Wired() || !Preferences::IsOpen()) return false;
  SaveScope scope;
  _saveInScope = true;
  gridManager->SaveGridState();
  blockPieceManager->SaveCurrentPieces();
  scoreManager->SaveAll();
  LogSave();
  return scope.Commit();
}

void StateSaveManager::LogSave() {
  if (!SaveLog::Enabled()) return;
  // Logged before the commit, so whatever a killed process kept is a logged save; a commit
  // that fails cuts its lines back out.
  if (!_logMark) _logMark = SaveLog::Length();
  const std::string id = SaveLog::NextId();
  Preferences::SetString("SaveLogId", id);
  nlohmann::ordered_json line = {{"id", id}, {"inRelease", blockPieceManager->InSelection()}};
  line.update(SaveLog::Snapshot(*gridManager, *blockPieceManager, *scoreManager));
  SaveLog::Append(line);
}

void StateSaveManager::ScopeEnded(bool landed) {
  if (!_saveInScope) return;
  _saveInScope = false;
  if (!landed && _logMark) SaveLog::TruncateTo(*_logMark);
  _logMark.reset();
  // Said once per run of failures (a full disk fails every drop), and once when it ends.
  if (!landed && _lastSaveLanded) {
    const std::string reason = Preferences::NotSavingReason();
    Warn("the game state did not reach the storage" + (reason.empty() ? "" : " (" + reason + ")") +
         "; every save writes it whole until one lands");
  }
  if (landed && !_lastSaveLanded)
    Info("the game state reached the storage again after " + std::to_string(_failedSaves) + " failed save(s)");
  _failedSaves = landed ? 0 : _failedSaves + 1;
  _lastSaveLanded = landed;
}

StateSaveManager::SaveScope::SaveScope() {
  if (!Preferences::IsOpen()) return;
  // Inside any open batch, that batch's commit decides.
  _outermost = Preferences::BatchDepth() == 0;
  _batch.emplace();
}

StateSaveManager::SaveScope::~SaveScope() {
  // Left without Commit: the batch rolls back, so nothing of it landed.
  if (_batch && !_done && _outermost && Main) Main->ScopeEnded(false);
}

bool StateSaveManager::SaveScope::Commit() {
  if (!_batch || _done) return true;
  _done = true;
  const bool landed = _batch->Commit();
  if (!_outermost) return true;
  if (Main) Main->ScopeEnded(landed);
  return landed;
}

bool StateSaveManager::SaveAndFlush() {
  const bool landed = SaveState();
  // Past a killed process, also safe from a power loss while the app is in the background.
  if (Preferences::IsOpen() && Preferences::BatchDepth() == 0) Preferences::Save();
  return landed;
}

std::string StateSaveManager::Fingerprint() const {
  if (!_hasLoaded || !Wired()) return {};
  nlohmann::ordered_json state = SaveLog::Snapshot(*gridManager, *blockPieceManager, *scoreManager);
  state["periodBests"] = {ScoreManager::BestScoreDaily(), ScoreManager::BestScoreWeekly(),
                          ScoreManager::BestScoreMonthly()};
  return state.dump();
}

void StateSaveManager::OnApplicationFocus(bool hasFocus) {
  _savedAtFocusLoss.reset();
  if (hasFocus) return;
  if (SaveAndFlush()) _savedAtFocusLoss = Fingerprint();
}

void StateSaveManager::OnApplicationQuit() {
  // Closing a window loses the focus first: that save already holds this very state.
  if (_savedAtFocusLoss && *_savedAtFocusLoss == Fingerprint()) {
    Info("quit: the state is unchanged since the focus loss's save; not saved again");
    return;
  }
  SaveAndFlush();
}
