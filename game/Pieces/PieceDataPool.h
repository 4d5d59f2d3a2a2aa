#pragma once
// A designer-set piece pool: the shapes the game may hand out, dealt one at a time either as
// a shuffled deck (dealt from the top, discarded, reshuffled when empty) or by weighted
// random pick with an optional extra set that joins above a score. Both modes can insist that
// the piece fits the board, falling back to a one- or two-cell safety piece.
//
// Asset form (assets/pools/*.json), members in this order:
//   {"randomSelect": false, "randomStart": 0, "reloadImmediately": false,
//    "devDescription": "...", "basePieceList": [<PieceData>...], "useExtraList": false,
//    "addAfterScore": 0, "addedPiecesList": [<PieceData>...]}
// Randomness: DrawPiece and GetSafetyPiece use Engine::Random; the deck's shuffle uses
// ThreadSafeRandom (ListMethods::Shuffle).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/Pieces/BlockPieceData.h"
#include "game/Pieces/PieceData.h"

class PieceDataPool {
 public:
  // The fit test a pool asks of its caller (the piece manager's CanPlace).
  class FitTest {
   public:
    virtual ~FitTest() = default;
    virtual bool CanPlace(const BlockPieceData& piece) = 0;
  };

  static constexpr int DECK_ATTEMPTS = 180;
  static constexpr int RANDOM_ATTEMPTS = 80;

  // Designer-set.
  bool randomSelect = false;
  int randomStart = 0;  // kept from the asset; nothing reads it
  bool reloadImmediately = false;
  std::string devDescription;
  std::vector<PieceData> basePieceList;
  bool useExtraList = false;
  int addAfterScore = 0;
  std::vector<PieceData> addedPiecesList;

  // Run-time lists, built by InitializeDrawPile.
  std::vector<BlockPieceData> drawPile;
  std::vector<BlockPieceData> discardPile;
  std::vector<BlockPieceData> baseList;
  std::vector<BlockPieceData> extraList;
  std::vector<BlockPieceData> simplifiedList;

  // Builds every list and shuffles the deck. Call once before DrawPiece.
  void InitializeDrawPile();
  // For each row of baseArray in order: AddPiecesToList(output, overrideCount).
  static void ConvertArrayToBaseList(const std::vector<PieceData>& baseArray, std::vector<BlockPieceData>& output,
                                     int overrideCount = -1);

  // One piece. Deck mode: up to 180 dealt pieces, the first that fits is returned (guaranteeFit
  // is ignored), else "Broke bottom!" and a safety piece. Random mode: one weighted pick, then
  // a walk of up to 80 consecutive candidates until one fits (or the first when !guaranteeFit),
  // else "Broke!" and a safety piece. A pool with an empty base list logs and gives a safety
  // piece.
  BlockPieceData DrawPiece(FitTest& pieceManager, int currentScore, bool guaranteeFit = true);
  // The centre cell, plus the cell below it (r < 0.35) or left of it (r < 0.7).
  static BlockPieceData GetSafetyPiece();
  int GetDrawCount() const { return static_cast<int>(drawPile.size()); }
  const std::vector<BlockPieceData>& SimplifiedList() const { return simplifiedList; }

  // From the asset form; absent members keep their defaults, malformed ones are logged.
  static PieceDataPool FromJson(const nlohmann::json& j, const std::string& what = "PieceDataPool");
  // The asset file; an empty pool (logged) when it cannot be read.
  static PieceDataPool Load(const std::string& path);

 private:
  BlockPieceData DrawFromDeck(FitTest& pieceManager);
  BlockPieceData DrawRandom(FitTest& pieceManager, int currentScore, bool guaranteeFit);
};
