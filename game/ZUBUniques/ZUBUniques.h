#pragma once
// The game's app profile. Today it holds the board counters the board rewrites after every
// change; the SDK hooks, the rest of the record and its saving join it later.
#include "engine/scene/Component.h"

class ZUBUniques : public Engine::Component {
 public:
  struct PersistentData {
    int cCurrentCellsFilled = 0;  // occupied board cells
    int cCurrentCellsOpen = 81;   // width × height minus the occupied cells
    int cCurrentCellPiecesGenerated = 0;

    // Pieces generated 0, cells filled 0, cells open 81.
    void ResetCurrentCellValues() {
      cCurrentCellPiecesGenerated = 0;
      cCurrentCellsFilled = 0;
      cCurrentCellsOpen = 81;
    }
  };

  PersistentData Data;

  // The registered profile; nullptr while no profile component exists.
  static ZUBUniques* Shared() { return _shared; }

  ~ZUBUniques() override;

 protected:
  void Awake() override;

 private:
  static inline ZUBUniques* _shared = nullptr;
};
