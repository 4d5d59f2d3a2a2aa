// Fit tests, the drop preview and the drop of the held piece.
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"
#include "game/TutorialMessage.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundGroup.h"

// The result lives in one member vector that is handed to the piece data on each call, so the
// reference shows the latest call's cells. Copy it before asking for a second set.
const std::vector<Engine::Vector2Int>& BlockPieceManager::GetOccupiedIndices(const BlockPieceData& data,
                                                                             Engine::Vector2Int central2DIndex) {
  data.GetAllOverlappingIndices(central2DIndex, _occupiedIndicesTemp);
  return _occupiedIndicesTemp;
}

bool BlockPieceManager::CanPlace(const BlockPieceData& piece) { return grid->CanPlace(piece); }

bool BlockPieceManager::CheckForPotentialPlacement(const BlockPiece& piece) const {
  return grid->CanPlace(piece.pieceData);
}

// The flag drops to false first, so with nothing held the previews are cleared and no earlier
// valid spot stays on record.
void BlockPieceManager::UpdateGridPlacement() {
  _validGridPlacement = false;
  if (!_blockSelection) {
    grid->ClearPotentialPlacements();
    return;
  }
  _validGridPlacement =
      grid->UpdateGridPlacement(_blockSelection->GetOccupiedIndices(_currentSelectedIndex), _blockSelection->GetSprites());
}

// Needs a held piece: _blockSelection is dereferenced without a test. ScoreManager, tutorial and
// sound may each be null.
void BlockPieceManager::PlacePiece() {
  BlockPiece& piece = *_blockSelection;
  if (ScoreManager::Main) ScoreManager::Main->AddScore(piece.GetPieceScore());
  Haptics::PlayHaptic(HapticType::Heavy);
  if (ScoreManager::Main) ScoreManager::Main->PlacePiece();
  if (tutorial) tutorial->NextTutorial();
  if (placePieceSound) placePieceSound->PlayNext();
  // The grid comes last, after score and tutorial, and gets the same index that
  // UpdateGridPlacement previewed.
  grid->PlacePiece(piece.GetOccupiedIndices(_currentSelectedIndex), _currentSelectedIndex, piece.GetSprites(),
                   piece.GetShields(), piece.GetCenter());
}
