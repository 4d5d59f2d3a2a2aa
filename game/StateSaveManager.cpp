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
#include "game/SaveLog.h"
#include "game/SavedGameCheck.h"
#include "game/ScoreManager.h"

using Engine::Preferences;

namespace {
void Warn(const std::string& message) { Engine::Log::Warning("[StateSaveManager] - " + message); }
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
  std::optional<Preferences::Batch> batch;
  if (Preferences::IsOpen()) batch.emplace();
  // The score first: the new tray's shield roll must not see the last game's score.
  scoreManager->ResetCurrentScore();
  blockPieceManager->InitializeNewPieces();
  if (GameOverManager::Main) GameOverManager::Main->StartNewGame();
  SaveState();
  if (batch) batch->Commit();
}

void StateSaveManager::SaveState() {
  ++_saveCount;
  if (!_hasLoaded || !Wired() || !Preferences::IsOpen()) return;
  Preferences::Batch batch;
  gridManager->SaveGridState();
  blockPieceManager->SaveCurrentPieces();
  scoreManager->SaveAll();
  if (SaveLog::Enabled()) {
    // Logged before the commit: whatever a killed process kept is a logged save.
    const std::string id = SaveLog::NextId();
    Preferences::SetString("SaveLogId", id);
    nlohmann::ordered_json line = {{"id", id}, {"inRelease", blockPieceManager->InSelection()}};
    line.update(SaveLog::Snapshot(*gridManager, *blockPieceManager, *scoreManager));
    SaveLog::Append(line);
  }
  batch.Commit();
}

void StateSaveManager::SaveAndFlush() {
  SaveState();
  // Past a killed process, also safe from a power loss while the app is in the background.
  if (Preferences::IsOpen() && Preferences::BatchDepth() == 0) Preferences::Save();
}

void StateSaveManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveAndFlush();
}

void StateSaveManager::OnApplicationQuit() { SaveAndFlush(); }
