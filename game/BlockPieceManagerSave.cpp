// The tray's saved form in the preferences: "Piece<i>" holds the slot's piece string ("!" for
// a used slot) and "Piece<i>Shields" its shield digits.
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"

namespace {
std::string SlotKey(size_t i) { return "Piece" + std::to_string(i); }
}  // namespace

void BlockPieceManager::SaveCurrentPieces() const {
  if (!Engine::Preferences::IsOpen()) return;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Engine::Preferences::SetString(SlotKey(i), pieces[i]->IsUsed() ? "!" : pieces[i]->GetPieceString());
    Engine::Preferences::SetString(SlotKey(i) + "Shields", pieces[i]->GetShieldString());
  }
}

void BlockPieceManager::LoadCurrentPieces() {
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string key = SlotKey(i);
    if (!Engine::Preferences::IsOpen() || !Engine::Preferences::HasKey(key)) {
      InitializeNewPieces();
      return;
    }
    const std::string saved = Engine::Preferences::GetString(key, "!");
    if (saved == "!") {
      pieces[i]->SetUsed(true);
      continue;
    }
    if (saved.size() < 9 || saved.size() > 13) {
      // A damaged slot would otherwise become an odd shape; a fresh piece keeps the game going.
      Engine::Log::Warning("[BlockPieceManager] - saved piece '" + saved + "' under " + key + " is malformed; drawing a new one");
      pieces[i]->SetPieces(pieceDataPool.DrawPiece(*this, 0, true), false);
      continue;
    }
    pieces[i]->SetPieces(BlockPieceData(saved), false);
    pieces[i]->SetShieldData(Engine::Preferences::GetString(key + "Shields", "!"));
  }
  CheckForPiecePlacements();
}

bool BlockPieceManager::WasInitialized() {
  return Engine::Preferences::IsOpen() && Engine::Preferences::HasKey("Piece0");
}
