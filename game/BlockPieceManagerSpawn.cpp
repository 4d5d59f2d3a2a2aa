// The spawn strategy: refilling the tray, choosing Random, Optimal or Terrible pieces, and
// ranking the pool's shapes by the lines they would complete.
#include <algorithm>

#include "engine/Random.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"
#include "game/ZUBUniques/ZUBUniques.h"

using Weights = BlockPieceManager::SpawnWeights;

namespace {
// A plain substring test. Callers put commas round the full names, so a tag must carry a comma on
// both sides of an item for it to match.
bool Has(const std::string& tag, const char* item) { return tag.find(item) != std::string::npos; }

// Linear in d: 0 gives a, 1 gives b.
Weights Mix(Weights a, Weights b, float d) {
  return {a.optimal + (b.optimal - a.optimal) * d, a.random + (b.random - a.random) * d,
          a.terrible + (b.terrible - a.terrible) * d};
}

constexpr Weights kEasy{0.9f, 0.1f, 0.0f};
constexpr Weights kMiddle{0.5f, 0.45f, 0.05f};
constexpr Weights kHard{0.0f, 0.6f, 0.4f};
}  // namespace

// With immediate refill each used slot gets a new piece at once; otherwise the tray is refilled
// only when every slot is used. The ranking and both readers are shared by all slots of one
// reload, so the pool is ranked at most once and successive slots take successive entries.
void BlockPieceManager::ReloadPieces() {
  bool optimalPiecesInitialized = false;
  int optimalReader = 0, terribleReader = 0;
  std::vector<BlockPieceData> optimalPieces;
  const bool immediate = ImmediateRefill();
  bool anyNotUsed = false;
  for (BlockPiece* piece : pieces) {
    // Slots refilled here do not count as unused, so with immediate refill and a fully used tray
    // the flag stays false and control runs on to the final check.
    if (!piece->IsUsed())
      anyNotUsed = true;
    else if (immediate)
      CreatePieceFor(*piece, optimalPiecesInitialized, optimalReader, terribleReader, optimalPieces);
  }
  if (anyNotUsed) {
    CheckForPiecePlacements();
    return;
  }
  if (!immediate) {
    grid->TryClearStreak();
    for (BlockPiece* piece : pieces)
      CreatePieceFor(*piece, optimalPiecesInitialized, optimalReader, terribleReader, optimalPieces);
  }
  CheckForPiecePlacements();
}

void BlockPieceManager::CreatePieceFor(BlockPiece& piece, bool& optimalPiecesInitialized, int& optimalReader,
                                       int& terribleReader, std::vector<BlockPieceData>& optimalPieces) {
  const SpawnType type = DetermineSpawnType(ScoreManager::CurrentPiecesPlaced(), TestTag(),
                                            ScoreManager::CurrentScore(), ScoreManager::BestScore());
  BlockPieceData data(false);
  if (type == SpawnType::Random) {
    data = pieceDataPool.DrawPiece(*this, ScoreManager::CurrentScore(), !reloadImmediately);
  } else {
    // The ranking is made only when a slot first needs it, as Random draws do without it. For an
    // empty list terribleReader becomes -1, which the empty test below keeps from being used.
    if (!optimalPiecesInitialized) {
      optimalPieces = GetOptimalPieces();
      optimalPiecesInitialized = true;
      optimalReader = 0;
      terribleReader = static_cast<int>(optimalPieces.size()) - 1;
    }
    if (optimalPieces.empty()) {
      // Nothing of the pool fits: whatever is handed out cannot be placed, so the pool's own
      // fallback (a one- or two-cell safety piece) is the kindest choice.
      data = PieceDataPool::GetSafetyPiece();
    } else if (type == SpawnType::Optimal) {
      data = optimalPieces[optimalReader];
      // The reader stops at the last entry: with two ranked pieces, three Optimal slots get
      // entries 0, 1 and 1. The Terrible reader walks the other way and stops at 0.
      optimalReader = std::min(optimalReader + 1, static_cast<int>(optimalPieces.size()) - 1);
    } else {
      data = optimalPieces[terribleReader];
      terribleReader = std::max(terribleReader - 1, 0);
    }
  }
  piece.SetPieces(data, UseShields());
  if (ZUBUniques* uniques = ZUBUniques::Shared()) uniques->Data.GenerateNewCellPiece(1);
  piece.SetUsed(false);
}

std::optional<Weights> BlockPieceManager::CurveWeights(float c, float percentFilled) {
  if (c < 0.5f) {
    if (percentFilled < 0.5f) return std::nullopt;
    return Mix(kEasy, kMiddle, std::clamp(c * 2.0f, 0.0f, 1.0f));
  }
  if (c > 1.0f) return kHard;
  return Mix(kMiddle, kHard, std::clamp((c - 0.5f) * 2.0f, 0.0f, 1.0f));
}

// The first matching name wins, so the order of the tests counts when a tag holds several.
BlockPieceManager::SpawnType BlockPieceManager::DetermineSpawnType(int moveCount, const std::string& testTag,
                                                                   int currentScore, int highScore) {
  if (!Has(testTag, "gm") || Has(testTag, ",gm01,")) return SpawnType::Random;
  if (Has(testTag, ",gm02,")) return CalculateSpawnType({0.3f, 0.5f, 0.2f});
  if (Has(testTag, ",gm06,")) return CalculateSpawnType({0.3f, 0.45f, 0.25f});
  if (Has(testTag, ",gm07,")) return CalculateSpawnType({0.4f, 0.2f, 0.4f});
  if (Has(testTag, ",gm08,")) {
    // The counter moves on every call, so each call made for another purpose would shift the cycle
    // of Optimal, Random, Terrible.
    _detCycleGm08 = (_detCycleGm08 + 1) % 3;
    return _detCycleGm08 == 1 ? SpawnType::Optimal : _detCycleGm08 == 2 ? SpawnType::Random : SpawnType::Terrible;
  }
  float c = 0;
  if (Has(testTag, ",gm05,")) {
    // The floor of 1000 keeps a low or zero best score from steepening the curve. A score of 500
    // against a best of 800 gives c = 1, the hard end.
    const float h = highScore > 1000 ? static_cast<float>(highScore) : 1000.0f;
    c = 2.0f * static_cast<float>(currentScore) / h;
  } else if (Has(testTag, ",gm04,")) {
    c = static_cast<float>(moveCount) * 0.01f;
  } else if (Has(testTag, ",gm03,")) {
    c = static_cast<float>(moveCount) * 0.005f;
  }
  // A "gm" tag matching none of the names leaves c at 0: random until the board is half full, then
  // the easy weights.
  std::optional<Weights> weights = CurveWeights(c, grid ? grid->PercentFilled() : 0.0f);
  return weights ? CalculateSpawnType(*weights) : SpawnType::Random;
}

// The draw spans the sum of the weights, so they need not add up to 1. With 0.3, 0.5 and 0.2, a
// draw of 0.6 falls in the Random band from 0.3 to 0.8.
BlockPieceManager::SpawnType BlockPieceManager::CalculateSpawnType(Weights p) {
  const float x = Engine::Random::Range(0.0f, p.optimal + p.random + p.terrible);
  if (x < p.optimal) return SpawnType::Optimal;
  if (x < p.optimal + p.random) return SpawnType::Random;
  return SpawnType::Terrible;
}

float BlockPieceManager::GetPieceScore(const BlockPieceData& piece) {
  return _scoring.Score(piece, grid->Copy(), grid->useHouseMatches);
}

// Best first, from a single view of the board shared by the whole pool.
std::vector<BlockPieceData> BlockPieceManager::GetOptimalPieces() {
  const auto board = grid->Copy();
  const auto view = _scoring.View(board, grid->useHouseMatches);
  struct Ranked {
    float score;
    const BlockPieceData* piece;
  };
  std::vector<Ranked> ranked;
  for (const BlockPieceData& piece : pieceDataPool.SimplifiedList()) {
    const float score = _scoring.Score(piece, view);
    // The limit lies between -1 (fits, completes nothing) and -100 (no fit), so only shapes
    // without a place are dropped.
    if (score >= -2.0f) ranked.push_back({score, &piece});
  }
  // Stable, so shapes with equal scores keep the pool's order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
  std::vector<BlockPieceData> result;
  result.reserve(ranked.size());
  for (const Ranked& r : ranked) result.push_back(*r.piece);
  return result;
}

// Every slot is overwritten, used or not. Without isOptimal each slot gets the single cell,
// whatever the ranking holds. The ranking is taken once, so later slots do not allow for earlier
// ones being placed.
void BlockPieceManager::ContinueGame(bool isOptimal) {
  BlockPieceData single(false);
  single.ActiveBlocks3x3[4] = true;
  const std::vector<BlockPieceData> ranked = GetOptimalPieces();
  size_t reader = 0;
  for (BlockPiece* piece : pieces) {
    if (isOptimal && !ranked.empty()) {
      piece->SetPieces(ranked[reader], false);
      // A ranking shorter than the tray repeats its last piece.
      reader = std::min(reader + 1, ranked.size() - 1);
    } else {
      // Nothing of the pool fits: a single cell is the best a continue can give.
      piece->SetPieces(single, false);
    }
    piece->SetUsed(false);
    piece->SetUnusable(!CheckForPotentialPlacement(*piece));
  }
}
