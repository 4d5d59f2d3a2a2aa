#pragma once
// The ad fill history: fullscreen ads shown per counted game, the fill figures derived from it
// (ads per game times ten, rounded half to even; -1 without enough history) and a floor index
// of 1..5 (-1 before it is first set) steered every tenth counted game by the fill of the last
// ten. Published as targeting keywords. Static; everything lives in the save store and is
// re-read on every call, so there is no start-up step. Main thread only.
//
// A stored record that cannot be read counts as an empty history (the store logs it); lists
// longer than they can grow (edited by hand) are read by their first or last 20 entries.
// Depends on: zub-helpers (ZUBSave, PersistentInt, JsonRecord).
#include <cstdint>
#include <string>
#include <vector>

#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-helpers/Saving/PersistentInt.h"

namespace ZUB::Helpers::AdFillTracking {

struct AdFillData {
  std::vector<int32_t> firstFillCountsPerGameStarted;    // first games counted, at most 20, never shifted
  std::vector<int32_t> currentFillCountsPerGameStarted;  // latest games, at most 20, oldest dropped first
  int32_t adsSeen = 0;                                   // fullscreen ads shown, lifetime
  int32_t gamesStarted = 0;                              // games counted, lifetime

  // Fill figures of this history: of the first or last `games` counted games (-1 with fewer),
  // and of the lifetime (-1 before the first game).
  int FirstFill(int games) const;
  int LastFill(int games) const;
  int LifetimeFill() const;

  bool operator==(const AdFillData&) const = default;
};

ZUB_JSON_RECORD(AdFillData, firstFillCountsPerGameStarted, currentFillCountsPerGameStarted, adsSeen, gamesStarted)

// The record under one key, read and written whole on every access (nothing cached).
class PersistentAdFillData {
 public:
  explicit PersistentAdFillData(std::string saveKey) : SaveKey(std::move(saveKey)) {}
  AdFillData Value() const;
  void SetValue(const AdFillData& value) const;

  const std::string SaveKey;
};

class ZUBAdFillHelper {
 public:
  static constexpr int kMaxGamesKept = 20;

  // Accessors to the stored values (each call makes a new one, so it reads the store).
  static PersistentAdFillData AdFillData() { return PersistentAdFillData("AdFillData"); }
  static ZUB::Saving::PersistentInt CFillFloorIdX() { return ZUB::Saving::PersistentInt("CFillFloorIDX", -1); }

  // One fullscreen ad shown: counted for the open game (if any) and for the lifetime.
  static void OnAdFill();
  // Opens a new game's count (at a game start while the ad gate is open).
  static void OnGameStartWhileAdGateSatisfied();
  // Moves the floor index one step by the last ten games' fill; only on every tenth game.
  static void UpdateCFillFloorIDX();

  static int GetCFillFirst3();
  static int GetCFillLast3();
  static int GetCFillLast10();
  static int GetCFillFirst20();
  static int GetCFillLast20();
  static int GetCFillLT();

 private:
  static void StepFloor(int gamesStarted, const AdFillTracking::AdFillData& data);
  // Spelled as the store has always had it.
  static ZUB::Saving::PersistentInt _gamesStarted() { return ZUB::Saving::PersistentInt("AdFillhHelperGameStarted", 0); }
};

}  // namespace ZUB::Helpers::AdFillTracking
