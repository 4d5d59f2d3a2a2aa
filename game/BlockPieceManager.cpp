/*
 * Sets the manager up and deals whole trays. ApplyDesignerValues has to run before Initialize,
 * which picks one of the loaded poolOptions by test tag and then prepares the draw pile of the
 * chosen pool. InitializeNewPieces and ResetPieceDraw draw from that pool, passing this manager as
 * the fit test; the former also saves the tray, the latter leaves that to its caller.
 */
#include "game/BlockPieceManager.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/BlockPiece.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/ScoreManager.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {
// A plain substring search: the commas inside `item` make it match whole entries, so ",pd11," is
// not found in ",pd110,".
bool Has(const std::string& tag, const char* item) { return tag.find(item) != std::string::npos; }
}  // namespace

std::string BlockPieceManager::TestTag() {
  return ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag.value_or("");
}

void BlockPieceManager::ApplyDesignerValues(const nlohmann::json& j) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  const std::string what = "BlockPieceManager";
  std::string path;
  if (A::Read(j, "pieceDataPool", path, what))
    pieceDataPool = PieceDataPool::FromJson(A::LoadAsset(path, "PieceDataPool " + path), "PieceDataPool " + path);
  if (j.is_object() && j.contains("poolOptions") && j["poolOptions"].is_array()) {
    // A present array replaces the old list even when empty. Order matters, since Initialize picks
    // by index.
    poolOptions.clear();
    for (const auto& p : j["poolOptions"]) {
      if (!p.is_string()) {
        Engine::Log::Warning("[BlockPieceManager] - a pool option is not an asset path: " + p.dump());
        continue;
      }
      const std::string option = p.get<std::string>();
      poolOptions.push_back(PieceDataPool::FromJson(A::LoadAsset(option, "PieceDataPool " + option), "PieceDataPool " + option));
    }
  }
  A::Read(j, "touchPositionOffset", touchPositionOffset, what);
  A::Read(j, "pieceCenterOffset", pieceCenterOffset, what);
  A::Read(j, "pieceHeightOffset", pieceHeightOffset, what);
  std::string name;
  if (A::Read(j, "pickupPieceSound", name, what)) pickupPieceSound = SoundGroup::Load(name);
  if (A::Read(j, "cancelPieceSound", name, what)) cancelPieceSound = SoundGroup::Load(name);
  if (A::Read(j, "placePieceSound", name, what)) placePieceSound = SoundGroup::Load(name);
}

void BlockPieceManager::Initialize() {
  const std::string tag = TestTag();
  // Later matches replace earlier ones; a missing option keeps the pool chosen so far.
  const std::pair<const char*, size_t> choices[] = {
      {",pd11,", 0}, {",pd50,", 4}, {",pd12,", 1}, {",pd13,", 2}, {",pd14,", 3}};
  // With five options, ",pd11,pd14," takes option 0, then option 3, which stays. With two options,
  // the second match only logs an error and option 0 remains.
  for (auto [item, index] : choices) {
    if (!Has(tag, item)) continue;
    if (index < poolOptions.size())
      pieceDataPool = poolOptions[index];
    else
      Engine::Log::Error(std::string("[BlockPieceManager] - no pool option ") + std::to_string(index) + " for " + item);
  }
  reloadImmediately = Has(tag, ",gf02,");
  _useShields = Has(tag, ",gf03,");
  _occupiedIndicesTemp.clear();
  // Must follow the choice above, which overwrites the whole pool object.
  pieceDataPool.InitializeDrawPile();
  Engine::Log::Info("[BlockPieceManager] - " + tag);
}

// Strictly above: 500 gives no shields, 501 does if the switch is on.
bool BlockPieceManager::UseShields() const { return ScoreManager::CurrentScore() > 500 && _useShields; }

void BlockPieceManager::InitializeNewPieces() {
  for (BlockPiece* piece : pieces) piece->SetPieces(pieceDataPool.DrawPiece(*this, 0, true), UseShields());
  SaveCurrentPieces();
}

void BlockPieceManager::ResetPieceDraw() {
  for (BlockPiece* piece : pieces) {
    piece->SetUnusable(false);
    piece->SetSelected(false);
    piece->SetUsed(false);
    piece->SetPieces(pieceDataPool.DrawPiece(*this, 0, true), UseShields());
  }
}
