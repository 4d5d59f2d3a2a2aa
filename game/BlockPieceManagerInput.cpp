// The per-frame input routine: picking a tray piece, dragging it with the drop preview,
// dropping or cancelling it, and checking the tray after every release.
#include "engine/scene/GameObject.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/InputManager.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

void BlockPieceManager::Update() {
  if (GameOverManager::Main && GameOverManager::Main->IsOver) return;
  if (_trayHeld) {
    if (grid && grid->BlocksClearing()) return;
    ReleaseTray();
  }
  // What covers the game takes the pointer, and its release with it: a held piece would
  // stay held through the ad and drop at the next tap.
  if (InputManager::Blocked()) {
    if (_inSelection) CancelSelection();
    return;
  }
  if (_inSelection) {
    UpdateSelectedPiece();
  } else if (InputManager::GetDown()) {
    SendFirstInteraction();
    DetectTouches(InputManager::TouchPosition());
    if (_inSelection) UpdateSelectedPiece();
  }
  if (InputManager::GetUp()) Deselect();
}

void BlockPieceManager::HoldTrayForBoardClear() {
  if (!grid || !grid->BlocksClearing()) return;
  if (_inSelection) CancelSelection();
  _trayHeld = true;
  // Update reads no touch while the tray is held, so hiding the slots is all it takes.
  for (BlockPiece* piece : pieces) piece->gameObject().SetActive(false);
}

void BlockPieceManager::ReleaseTray() {
  _trayHeld = false;
  for (BlockPiece* piece : pieces) {
    piece->gameObject().SetActive(true);
    if (!piece->IsUsed()) piece->SetUsed(false);
  }
  // The tray is checked as after any deal: one that fits nowhere ends the game.
  CheckForPiecePlacements();
}

void BlockPieceManager::OnApplicationFocus(bool hasFocus) {
  // Left held, the piece would follow the next press, even one on another slot.
  if (!hasFocus && _inSelection) CancelSelection();
}

void BlockPieceManager::CancelSelection() {
  _validGridPlacement = false;
  Deselect();
}

void BlockPieceManager::SendFirstInteraction() {
  // Once per install (the analytics' once-only marker); asked once per launch, not per press.
  if (_firstInteractionKnown) return;
  _firstInteractionKnown = true;
  ZUB::Helpers::ZUBAnalytics::Shared().SendEventOnce("cFirstGameInteraction");
}

void BlockPieceManager::DetectTouches(Engine::Vector2 touchPosition) {
  for (BlockPiece* piece : pieces) {
    if (!piece->IsTouched(touchPosition) || piece->IsUsed() || piece->IsUnusable() || piece->InMove()) continue;
    SelectBlockPiece(*piece);
    return;
  }
}

void BlockPieceManager::SelectBlockPiece(BlockPiece& piece) {
  if (pickupPieceSound) pickupPieceSound->PlayNext();
  Haptics::PlayHaptic(HapticType::Light);
  _blockSelection = &piece;
  piece.SetSelected(true);
  _inSelection = true;
}

void BlockPieceManager::UpdateSelectedPiece() {
  const Engine::Vector2 p = InputManager::TouchPosition() + touchPositionOffset;
  _blockSelection->ChangeSelectionPosition(p, pieceHeightOffset);
  const Engine::Vector2Int cell = GridCalculations::IndexAtPosition(_blockSelection->GetCenter() + pieceCenterOffset);
  if (cell == _currentSelectedIndex) return;
  _currentSelectedIndex = cell;
  UpdateGridPlacement();
}

void BlockPieceManager::Deselect() {
  // A drop changes the board, the score and the tray; the whole release is saved as one
  // batch at its end, so a killed process resumes either before the drop or after all of it
  // (slot used, tray refilled, tray checked), never with the dropped piece back in the tray.
  const bool placing = _validGridPlacement && _blockSelection;
  std::optional<StateSaveManager::SaveScope> scope;
  if (placing) scope.emplace();
  if (placing) {
    PlacePiece();
    _blockSelection->SetUsed(true);
  }
  if (_blockSelection) {
    _blockSelection->MoveToOriginalPosition(placing);
    _blockSelection->SetSelected(false, placing);
    if (!placing) {
      if (cancelPieceSound) cancelPieceSound->PlayNext();
      Haptics::PlayHaptic(HapticType::Soft);
    }
    _blockSelection = nullptr;
  }
  _inSelection = false;
  _validGridPlacement = false;
  grid->ClearPotentialPlacements();
  ReloadPieces();
  if (placing) {
    if (StateSaveManager::Main) StateSaveManager::Main->SaveState();
    scope->Commit();
  }
}

void BlockPieceManager::CheckForPiecePlacements() {
  bool allUnusable = true;
  for (BlockPiece* piece : pieces) {
    const bool unusable = piece->IsUsed() || !CheckForPotentialPlacement(*piece);
    piece->SetUnusable(unusable);
    allUnusable = allUnusable && unusable;
  }
  if (!allUnusable || pieces.empty()) return;
  if (ScoreManager::Main) ScoreManager::Main->GameOver();
  if (GameOverManager::Main)
    GameOverManager::Main->StartGameOver(ScoreManager::CurrentScore(), ScoreManager::CurrentMatches(),
                                         ScoreManager::BestScore(), ScoreManager::BestMatches());
}
