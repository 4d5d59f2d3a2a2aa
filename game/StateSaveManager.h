#pragma once
// Saves and restores the game in progress (board, tray, score). Publishes itself as Main when
// made. Saving is not written yet: SaveState is the entry point every drop already calls.
#include "engine/Component.h"

class StateSaveManager : public Engine::Component {
 public:
  static inline StateSaveManager* Main = nullptr;

  // Writes the game state; does nothing yet.
  void SaveState();
  int SaveCount() const { return _saveCount; }

  ~StateSaveManager() override;

 protected:
  void Awake() override;

 private:
  int _saveCount = 0;
};
