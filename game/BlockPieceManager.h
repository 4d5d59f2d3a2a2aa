#pragma once
// The piece manager: keeps the tray filled and runs the player's picking, dragging and
// dropping. Its concerns live in separate sources:
//   BlockPieceManager.cpp          start-up, pool choice, fresh trays, designer values
//   BlockPieceManagerSpawn.cpp     refills, the spawn type, shape ranking, continue trays
//   BlockPieceManagerPlacement.cpp fit tests, the drop preview and the drop
//   BlockPieceManagerInput.cpp     the per-frame input routine and the tray check
//   BlockPieceManagerSave.cpp      the tray's saved form
// Depends on: the board (GridManager), the pool, the tray slots (BlockPiece), the score, the
// state save and game-over components, the analytics record's test tag string.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "game/BlockPieceManagerScoring.h"
#include "game/Pieces/PieceDataPool.h"

class BlockPiece;
class SoundGroup;
class TutorialMessage;
namespace BlockPuzzle::Grid {
class GridManager;
}

class BlockPieceManager : public Engine::Component, public PieceDataPool::FitTest {
 public:
  enum class SpawnType { Optimal = 0, Random = 1, Terrible = 2 };

  // The spawn weights (optimal, random, terrible).
  struct SpawnWeights {
    float optimal = 0, random = 1, terrible = 0;
  };

  // --- designer-set (assets/pieces/BlockPieceManager.json, wired by the scene)
  PieceDataPool pieceDataPool;
  std::vector<PieceDataPool> poolOptions;
  std::vector<BlockPiece*> pieces;
  Engine::Vector2 touchPositionOffset;
  Engine::Vector2 pieceCenterOffset;
  float pieceHeightOffset = 0;
  std::shared_ptr<SoundGroup> pickupPieceSound, cancelPieceSound, placePieceSound;
  TutorialMessage* tutorial = nullptr;
  BlockPuzzle::Grid::GridManager* grid = nullptr;

  // From the test tag ",gf02,": refill each used slot at once.
  bool reloadImmediately = false;

  // Designer values: "pieceDataPool" and "poolOptions" (pool asset paths inside the assets
  // folder), "touchPositionOffset", "pieceCenterOffset", "pieceHeightOffset" and the sound
  // group names "pickupPieceSound", "cancelPieceSound", "placePieceSound".
  void ApplyDesignerValues(const nlohmann::json& j);

  // --- start-up and fresh trays
  // Pool choice by test tag (",pd11," ",pd50," ",pd12," ",pd13," ",pd14,", later ones win),
  // the ",gf02," and ",gf03," switches, then the pool's lists; hands the tray's colours to
  // the board (for its saved form). Once, after the board's.
  void Initialize();
  // Score above 500 and the ",gf03," switch.
  bool UseShields() const;
  // A new game's tray, then the tray is saved.
  void InitializeNewPieces();
  // A restart's tray: every slot back to available with a grow-in and a new piece.
  void ResetPieceDraw();
  bool ImmediateRefill() const { return reloadImmediately || pieceDataPool.reloadImmediately; }

  // --- spawn strategy
  // After every release: refills used slots (each at once in immediate mode, else all once
  // every slot is used) and checks the tray.
  void ReloadPieces();
  // Gives one slot a new shape; the other arguments are shared by the calls of one refill.
  void CreatePieceFor(BlockPiece& piece, bool& optimalPiecesInitialized, int& optimalReader, int& terribleReader,
                      std::vector<BlockPieceData>& optimalPieces);
  SpawnType DetermineSpawnType(int moveCount, const std::string& testTag, int currentScore, int highScore);
  // The difficulty curve's weights; nullopt where it always gives Random (difficulty below
  // 0.5 on a board less than half full).
  static std::optional<SpawnWeights> CurveWeights(float difficulty, float percentFilled);
  SpawnType CalculateSpawnType(SpawnWeights probabilities);
  // Every shape of the pool's simplified list that fits, best first (stable for equal scores).
  std::vector<BlockPieceData> GetOptimalPieces();
  // The most lines one drop of the shape can complete, less 0.111 per cell outside them;
  // -1 when it fits but completes nothing, -100 when it does not fit.
  float GetPieceScore(const BlockPieceData& piece);
  // The tray after a continue: the best shapes (isOptimal) or single cells, without shields.
  void ContinueGame(bool isOptimal);
  int DetCycleGm08() const { return _detCycleGm08; }

  // --- placement
  const std::vector<Engine::Vector2Int>& GetOccupiedIndices(const BlockPieceData& data, Engine::Vector2Int central2DIndex);
  bool CanPlace(const BlockPieceData& piece) override;
  bool CheckForPotentialPlacement(const BlockPiece& piece) const;
  // The drop preview at _currentSelectedIndex for the held piece.
  void UpdateGridPlacement();
  // Drops the held piece at _currentSelectedIndex.
  void PlacePiece();

  // --- input
  bool InSelection() const { return _inSelection; }
  BlockPiece* Selection() const { return _blockSelection; }
  Engine::Vector2Int CurrentSelectedIndex() const { return _currentSelectedIndex; }
  bool ValidGridPlacement() const { return _validGridPlacement; }
  void DetectTouches(Engine::Vector2 touchPosition);
  void SelectBlockPiece(BlockPiece& piece);
  void UpdateSelectedPiece();
  // The release: drop or cancel, refill, tray check, then the state after all of it is saved.
  void Deselect();
  // Marks slots that are used or fit nowhere unusable; when all are, the game is over.
  void CheckForPiecePlacements();
  // Ends a drag without a drop: the held piece flies back as after a release off the board.
  void CancelSelection();
  // A new game's tray while the board's reset sweep still shows the old blocks: the slots are
  // hidden and take no touch, so nothing is picked up over a board that looks full; once the
  // sweep is done they grow in and the tray is checked. Nothing happens when no sweep runs.
  void HoldTrayForBoardClear();
  bool TrayHeld() const { return _trayHeld; }

  // --- saving (the preferences: "Piece<i>", "Piece<i>Shields" and "Piece<i>Colours")
  void SaveCurrentPieces() const;
  void LoadCurrentPieces();
  static bool WasInitialized();

  // The analytics record's test tag string ("" while absent).
  static std::string TestTag();

 protected:
  void Update() override;
  // Losing focus cancels a drag: its release may never arrive.
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void SendFirstInteraction();
  // The end of HoldTrayForBoardClear: the slots come back and grow in, then the tray check.
  void ReleaseTray();

  bool _firstInteractionKnown = false;  // "cFirstGameInteraction" was asked for in this launch
  bool _useShields = false;
  std::vector<Engine::Vector2Int> _occupiedIndicesTemp;
  int _detCycleGm08 = 0;
  bool _inSelection = false;
  bool _trayHeld = false;
  BlockPiece* _blockSelection = nullptr;
  Engine::Vector2Int _currentSelectedIndex;
  bool _validGridPlacement = false;
  BlockPieceManagerScoring _scoring;
};
