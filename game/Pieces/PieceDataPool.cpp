/*
 * Turns designer rows into lists of pieces and deals from them. InitializeDrawPile has to run
 * after the rows are loaded and before the first draw. Deck mode moves pieces from drawPile to
 * discardPile and back, while random mode only indexes into drawPile and extraList and leaves them
 * as they are. Both modes cap their attempts, so a board that nothing fits ends in a safety piece.
 */
#include "game/Pieces/PieceDataPool.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/Random.h"
#include "game/Grid/JsonAsset.h"
#include "game/ListMethods.h"

namespace {
// The piece of last resort: deliberately has no shield array of its own.
BlockPieceData SafetyShape(float r) {
  BlockPieceData piece(false);
  piece.ActiveBlocks3x3[4] = true;
  // Index 1 is the cell below the centre and 3 the one to its left; from 0.7 up the centre stays
  // alone.
  if (r < 0.35f)
    piece.ActiveBlocks3x3[1] = true;
  else if (r < 0.7f)
    piece.ActiveBlocks3x3[3] = true;
  return piece;
}
}  // namespace

void PieceDataPool::InitializeDrawPile() {
  drawPile.clear();
  discardPile.clear();
  baseList.clear();
  extraList.clear();
  simplifiedList.clear();
  ConvertArrayToBaseList(basePieceList, baseList);
  ConvertArrayToBaseList(addedPiecesList, extraList);
  // The override of 1 drops the weights: a row with TotalCount 5 adds its variants once here but
  // five times to baseList.
  ConvertArrayToBaseList(basePieceList, simplifiedList, 1);
  ConvertArrayToBaseList(addedPiecesList, simplifiedList, 1);
  drawPile = baseList;
  ListMethods::Shuffle(drawPile);
}

void PieceDataPool::ConvertArrayToBaseList(const std::vector<PieceData>& baseArray,
                                           std::vector<BlockPieceData>& output, int overrideCount) {
  for (PieceData row : baseArray) row.AddPiecesToList(output, overrideCount);
}

BlockPieceData PieceDataPool::DrawPiece(FitTest& pieceManager, int currentScore, bool guaranteeFit) {
  // Tests baseList, not drawPile, which may be empty between reshuffles. Without base shapes a
  // refill would stay empty too, and front() on an empty vector is undefined.
  if (baseList.empty()) {
    Engine::Log::Error("[PieceDataPool] - the pool has no base shapes (or was not initialised); dealing a safety piece");
    return GetSafetyPiece();
  }
  return randomSelect ? DrawRandom(pieceManager, currentScore, guaranteeFit) : DrawFromDeck(pieceManager);
}

BlockPieceData PieceDataPool::DrawFromDeck(FitTest& pieceManager) {
  for (int attempt = 0; attempt < DECK_ATTEMPTS; ++attempt) {
    if (drawPile.empty()) {
      drawPile = discardPile;
      discardPile.clear();
      ListMethods::Shuffle(drawPile);
    }
    BlockPieceData piece = drawPile.front();
    drawPile.erase(drawPile.begin());
    // Discarded before the fit test, so the two piles together keep the full deck, and a piece
    // that does not fit waits for the next reshuffle.
    discardPile.push_back(piece);
    if (pieceManager.CanPlace(piece)) return piece;
  }
  Engine::Log::Info("Broke bottom!");
  return GetSafetyPiece();
}

BlockPieceData PieceDataPool::DrawRandom(FitTest& pieceManager, int currentScore, bool guaranteeFit) {
  const int drawSize = static_cast<int>(drawPile.size());
  int range = drawSize;
  // The comparison is strict: with addAfterScore 100 the extras join at 101.
  if (useExtraList && !extraList.empty() && addAfterScore < currentScore) range += static_cast<int>(extraList.size());
  int c = Engine::Random::Range(0, range);
  for (int attempt = 0; attempt < RANDOM_ATTEMPTS; ++attempt) {
    // One index runs over both lists: with 20 in drawPile and 5 extras, 20 to 24 mean extraList[0]
    // to [4], and the step after 24 wraps to 0. Up to 80 candidates are thus all tried before
    // giving up.
    const BlockPieceData& candidate =
        c < drawSize ? drawPile[c] : extraList[(c - drawSize) % static_cast<int>(extraList.size())];
    if (!guaranteeFit || pieceManager.CanPlace(candidate)) return candidate;
    c = (c + 1) % range;
  }
  Engine::Log::Info("Broke!");
  return GetSafetyPiece();
}

BlockPieceData PieceDataPool::GetSafetyPiece() { return SafetyShape(Engine::Random::Range(0.0f, 1.0f)); }

// Fills the designer-set members only; the run-time lists stay empty until InitializeDrawPile.
PieceDataPool PieceDataPool::FromJson(const nlohmann::json& j, const std::string& what) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  PieceDataPool pool;
  if (!j.is_object()) {
    Engine::Log::Warning("[" + what + "] - not a JSON object; the pool is empty");
    return pool;
  }
  A::Read(j, "randomSelect", pool.randomSelect, what);
  A::Read(j, "randomStart", pool.randomStart, what);
  A::Read(j, "reloadImmediately", pool.reloadImmediately, what);
  A::Read(j, "devDescription", pool.devDescription, what);
  A::Read(j, "useExtraList", pool.useExtraList, what);
  A::Read(j, "addAfterScore", pool.addAfterScore, what);
  auto rows = [&](const char* key, std::vector<PieceData>& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_array()) {
      Engine::Log::Warning("[" + what + "] - '" + key + "' is not a list of shape rows");
      return;
    }
    for (const auto& row : j[key]) out.push_back(PieceData::FromJson(row));
  };
  rows("basePieceList", pool.basePieceList);
  rows("addedPiecesList", pool.addedPiecesList);
  return pool;
}

PieceDataPool PieceDataPool::Load(const std::string& path) {
  return FromJson(BlockPuzzle::Grid::JsonAsset::LoadFile(path, "PieceDataPool " + path), "PieceDataPool " + path);
}
