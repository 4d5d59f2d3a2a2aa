#pragma once
// Saves and restores the game in progress: the board, the tray and the score.
//
// When created it publishes itself (and its score component) as Main and loads: it builds the
// board and prepares the tray, loads the scores, then restores the saved board and tray, or
// begins a new game when no tray was ever saved, when the last game ended on its game-over
// screen ("IsGameOver" = 1), or when the saved board or tray cannot be this board and tray
// (another board size, a cut text, a slot that holds no piece string; logged). Damaged text
// that still says what the game was is read leniently (see SavedGameCheck). A new game keeps
// every statistic and best.
//
// The blocks' colours are kept beside the board and tray keys ("GridColours",
// "Piece<i>Colours"); missing or damaged, they are logged and leave today's colours, never
// stopping a restore.
//
// SaveState writes the board, the tray and the score keys as one preferences batch, so a
// killed process resumes exactly as after the last completed save. It is refused until the
// state has been loaded. Triggers: every drop, a new game, focus lost and quit (the last two
// also flush the store to disk). A quit right after a focus loss whose save landed saves
// nothing more when the board, tray and score are as that save left them (closing a window
// loses the focus, then quits). A change that ends with a save (a drop, a new game) opens a
// SaveScope around itself, so that its own writes land in the save's commit. A save whose
// commit fails did not land: it is reported (return value, LastSaveLanded, the log), taken
// out of the save log; its values stay in the store's memory, and the next commit that reaches
// the file writes them with its own (the keys written only on a change among them).
//
// When the three components are wired before this one wakes (its object created inactive,
// wired, then activated), it loads at once; otherwise the scene wires them and calls
// LoadState(). Until the state is loaded nothing is saved.
// Depends on: GridManager, BlockPieceManager, ScoreManager, GameOverManager, Preferences.
#include <optional>
#include <string>

#include "engine/platform/Preferences.h"
#include "engine/scene/Component.h"

class BlockPieceManager;
class ScoreManager;
namespace BlockPuzzle::Grid {
class GridManager;
}

class StateSaveManager : public Engine::Component {
 public:
  static inline StateSaveManager* Main = nullptr;

  // Every write made while a scope is open reaches the file in the one commit of the
  // outermost batch; a save made inside lands, is logged and is counted with the commit of
  // the outermost scope. Without open preferences it does nothing. A scope left without
  // Commit rolls back.
  class SaveScope {
   public:
    SaveScope();
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;
    ~SaveScope();
    // Opened outside any batch: whether its writes reached the file. Inside one: true (the
    // outer batch decides).
    bool Commit();

   private:
    std::optional<Engine::Preferences::Batch> _batch;
    bool _outermost = false;
    bool _done = false;
  };

  // Designer-wired.
  BlockPuzzle::Grid::GridManager* gridManager = nullptr;
  BlockPieceManager* blockPieceManager = nullptr;
  ScoreManager* scoreManager = nullptr;

  // Restores the saved game or begins a new one (see above). Called when created when wired;
  // once per scene.
  void LoadState();
  // A new game: a fresh tray, the score reset, the game counted, then saved.
  void LoadInitialState();
  // Board, tray and score in one batch; nothing before the state was loaded. Returns whether
  // the save landed (false when refused or when the commit failed); inside an open SaveScope
  // the scope's Commit says it.
  bool SaveState();

  bool HasLoaded() const { return _hasLoaded; }
  // How often SaveState was asked for (whether or not it could write).
  int SaveCount() const { return _saveCount; }
  // Whether the last save that was written reached the file (true before any).
  bool LastSaveLanded() const { return _lastSaveLanded; }
  // Whether the last LoadState restored a saved game.
  bool Restored() const { return _restored; }

  ~StateSaveManager() override;

 protected:
  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  bool Wired() const { return gridManager && blockPieceManager && scoreManager; }
  // SaveState, then the store to disk; whether the save landed.
  bool SaveAndFlush();
  // What a save writes, as text to compare; empty before the state is loaded.
  std::string Fingerprint() const;
  void LogLaunch() const;
  void LogSave();
  // The outermost scope's commit (or rollback) ended the saves made in it.
  void ScopeEnded(bool landed);

  bool _hasLoaded = false;
  bool _restored = false;
  int _saveCount = 0;
  bool _saveInScope = false;
  bool _lastSaveLanded = true;
  long _failedSaves = 0;  // since the last save that landed
  std::optional<long long> _logMark;  // the save log's length before this scope's lines
  std::optional<std::string> _savedAtFocusLoss;  // the state the last focus loss's save landed
};
