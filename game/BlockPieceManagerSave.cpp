// The tray's saved form: per slot "Piece<i>" (the piece string, or "!" for a used slot),
// "Piece<i>Shields" (one shield digit per mask cell) and "Piece<i>Colours" (the 13 display
// cells' colours, see SavedGameCheck; "!" for a used slot).

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/SavedGameCheck.h"
#include "game/ScoreManager.h"

namespace {

using Engine::Preferences;

std::string SlotKey(size_t i) { return "Piece" + std::to_string(i); }

// The slot's saved colours over the colours its shape was just dealt; a save without them, or
// with colours that do not fit the slot, keeps the dealt ones.
void LoadSlotColours(BlockPiece& piece, const std::string& key) {
  std::string problem, unknown;
  const auto colours = SavedGameCheck::StoredColours(key, piece.AllBlocks().size(), piece.blockSprites, &problem, &unknown);
  if (!problem.empty()) Engine::Log::Warning("[BlockPieceManager] - " + problem + "; the piece keeps new colours");
  if (colours.empty()) return;
  if (const int uncoloured = piece.SetCellSprites(colours); uncoloured > 0)
    Engine::Log::Warning("[BlockPieceManager] - \"" + key + "\" names no known colour for " + std::to_string(uncoloured) +
                         " cell(s)" + (unknown.empty() ? "" : " (such as " + unknown + ")") + "; they keep new colours");
}

// A whole new tray replaces what the earlier slots restored, used marks included (a new
// shape in a slot still marked used could never be played).
void DrawNewTray(BlockPieceManager& manager, size_t restoredSlots) {
  for (size_t i = 0; i < restoredSlots; ++i)
    if (manager.pieces[i]->IsUsed()) manager.pieces[i]->SetUsed(false);
  manager.InitializeNewPieces();
}

}  // namespace

bool BlockPieceManager::WasInitialized() { return Preferences::IsOpen() && Preferences::HasKey("Piece0"); }

void BlockPieceManager::SaveCurrentPieces() const {
  if (!Preferences::IsOpen()) return;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const BlockPiece& piece = *pieces[i];
    const std::string key = SlotKey(i);
    Preferences::SetString(key, piece.IsUsed() ? std::string("!") : piece.GetPieceString());
    Preferences::SetString(key + "Shields", piece.GetShieldString());
    Preferences::SetString(key + "Colours",
                           piece.IsUsed() ? std::string("!") : SavedGameCheck::ColourText(piece.GetCellSprites()));
  }
}

void BlockPieceManager::LoadCurrentPieces() {
  if (!Preferences::IsOpen()) return;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string key = SlotKey(i);
    if (!Preferences::HasKey(key)) {
      DrawNewTray(*this, i);
      return;
    }
    const std::string text = SavedGameCheck::StoredText(key);
    if (text == "!") {
      pieces[i]->SetUsed(true);
      continue;
    }
    if (!SavedGameCheck::ReadablePiece(text)) {
      Engine::Log::Warning("[BlockPieceManager] - \"" + key + "\" is not a piece; drawing a new tray");
      DrawNewTray(*this, i);
      return;
    }
    const BlockPieceData data(text);
    if (data.GetScore() == 0) {
      // It would fit everywhere unseen, so the game could never end while it is in the tray.
      Engine::Log::Warning("[BlockPieceManager] - \"" + key + "\" holds a piece without cells; dealing a new one");
      pieces[i]->SetPieces(pieceDataPool.DrawPiece(*this, ScoreManager::CurrentScore(), true), UseShields());
      continue;
    }
    pieces[i]->SetPieces(data, false);
    const std::string shieldsKey = key + "Shields";
    pieces[i]->SetShieldData(Preferences::HasKey(shieldsKey) ? SavedGameCheck::StoredText(shieldsKey) : "!");
    LoadSlotColours(*pieces[i], key + "Colours");
  }
  CheckForPiecePlacements();
}
