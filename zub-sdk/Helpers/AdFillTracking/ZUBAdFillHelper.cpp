/*
 * Keeps ad counts per game in one saved record and turns them into fill figures and a floor index.
 * A game start appends a zero to the latest-games list, ads shown after it raise that last entry,
 * and each tenth start steers the floor. Both event methods load the record, change a copy and
 * save it whole, so a write to the record between those two points would be lost.
 */
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Helpers::AdFillTracking {

using ZUB::Saving::ZUBSave;

namespace {

constexpr int kFloorMin = 1;
constexpr int kFloorMax = 5;
constexpr int kFloorStart = 3;
constexpr int kGamesPerFloorStep = 10;

// Ads per game times ten, in single precision, rounded half to even (the default rounding mode).
int FillFigure(int64_t ads, int64_t games) {
  // Both operands become float before the division, so nothing is truncated early: 2 ads in 3
  // games give about 6.67, so 7, and 5 ads in 20 games give 2.5, which goes to the even 2. Callers
  // rule out zero games first.
  const float figure = static_cast<float>(ads) / static_cast<float>(games) * 10.0f;
  return static_cast<int>(std::nearbyint(figure));
}

// The int64_t zero sets the type of the running sum; a plain 0 would add up in int.
int64_t SumOf(std::vector<int32_t>::const_iterator from, std::vector<int32_t>::const_iterator to) {
  return std::accumulate(from, to, int64_t{0});
}

}  // namespace

int AdFillData::FirstFill(int games) const {
  const auto& counts = firstFillCountsPerGameStarted;
  if (games <= 0 || static_cast<int>(counts.size()) < games) return -1;
  return FillFigure(SumOf(counts.begin(), counts.begin() + games), games);
}

int AdFillData::LastFill(int games) const {
  const auto& counts = currentFillCountsPerGameStarted;
  // A partial window gives no figure: with 9 entries, a request for 10 games answers -1.
  if (games <= 0 || static_cast<int>(counts.size()) < games) return -1;
  return FillFigure(SumOf(counts.end() - games, counts.end()), games);
}

int AdFillData::LifetimeFill() const {
  if (gamesStarted <= 0) return -1;
  return FillFigure(adsSeen, gamesStarted);
}

AdFillData PersistentAdFillData::Value() const { return ZUBSave::LoadJsonObject(SaveKey, AdFillTracking::AdFillData{}); }

void PersistentAdFillData::SetValue(const AdFillTracking::AdFillData& value) const { ZUBSave::SaveJsonObject(SaveKey, value); }

void ZUBAdFillHelper::OnAdFill() {
  const PersistentAdFillData stored = AdFillData();
  AdFillTracking::AdFillData data = stored.Value();
  // Before the first counted game there is no open entry, so the ad reaches adsSeen alone.
  if (!data.currentFillCountsPerGameStarted.empty()) ++data.currentFillCountsPerGameStarted.back();
  // The twentieth first game is left as it was opened: the first list stops counting there.
  const auto firstCount = data.firstFillCountsPerGameStarted.size();
  if (firstCount >= 1 && firstCount < static_cast<std::size_t>(kMaxGamesKept)) ++data.firstFillCountsPerGameStarted.back();
  ++data.adsSeen;
  stored.SetValue(data);
}

void ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied() {
  const PersistentAdFillData stored = AdFillData();
  AdFillTracking::AdFillData data = stored.Value();
  auto& current = data.currentFillCountsPerGameStarted;
  current.push_back(0);
  // With 21 entries this drops one from the front; a longer saved list is cut to its latest 20 in
  // one go.
  if (current.size() > static_cast<std::size_t>(kMaxGamesKept))
    current.erase(current.begin(), current.end() - kMaxGamesKept);
  if (data.firstFillCountsPerGameStarted.size() < static_cast<std::size_t>(kMaxGamesKept))
    data.firstFillCountsPerGameStarted.push_back(0);
  ++data.gamesStarted;
  // The count is saved under its own key as well as in the record, and UpdateCFillFloorIDX reads
  // it from that key, so both must be written together.
  _gamesStarted().SetValue(data.gamesStarted);
  stored.SetValue(data);
  // The game just opened is already in the list with 0 ads, so the ten-game window holds nine
  // earlier games and this empty one.
  StepFloor(data.gamesStarted, data);
}

void ZUBAdFillHelper::UpdateCFillFloorIDX() { StepFloor(_gamesStarted().Value(), AdFillData().Value()); }

void ZUBAdFillHelper::StepFloor(int gamesStarted, const AdFillTracking::AdFillData& data) {
  if (gamesStarted % kGamesPerFloorStep != 0) return;
  auto floor = CFillFloorIdX();
  int index = floor.Value() == -1 ? kFloorStart : floor.Value();
  const int fill = data.LastFill(kGamesPerFloorStep);
  // Exactly 6 leaves the index alone, and a too short history (-1) lowers it like any low fill.
  // From the start value 3, a fill of 8 gives 4 and a fill of 5 gives 2.
  if (fill >= 7) index = std::min(index + 1, kFloorMax);
  else if (fill != 6) index = std::max(index - 1, kFloorMin);
  // A stored index outside 1..5 (edited by hand) is brought back into range.
  floor.SetValue(std::clamp(index, kFloorMin, kFloorMax));
}

int ZUBAdFillHelper::GetCFillFirst3() { return AdFillData().Value().FirstFill(3); }
int ZUBAdFillHelper::GetCFillLast3() { return AdFillData().Value().LastFill(3); }
int ZUBAdFillHelper::GetCFillLast10() { return AdFillData().Value().LastFill(10); }
int ZUBAdFillHelper::GetCFillFirst20() { return AdFillData().Value().FirstFill(kMaxGamesKept); }
int ZUBAdFillHelper::GetCFillLast20() { return AdFillData().Value().LastFill(kMaxGamesKept); }
int ZUBAdFillHelper::GetCFillLT() { return AdFillData().Value().LifetimeFill(); }

}  // namespace ZUB::Helpers::AdFillTracking
