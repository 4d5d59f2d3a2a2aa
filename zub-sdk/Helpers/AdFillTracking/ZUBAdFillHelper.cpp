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
  const float figure = static_cast<float>(ads) / static_cast<float>(games) * 10.0f;
  return static_cast<int>(std::nearbyint(figure));
}

int64_t SumOf(std::vector<int32_t>::const_iterator from, std::vector<int32_t>::const_iterator to) {
  return std::accumulate(from, to, int64_t{0});
}

// The first `count` entries, or -1 when there are fewer.
int FirstFill(const std::vector<int32_t>& counts, int count) {
  if (static_cast<int>(counts.size()) < count) return -1;
  return FillFigure(SumOf(counts.begin(), counts.begin() + count), count);
}

int LastFill(const std::vector<int32_t>& counts, int count) {
  if (static_cast<int>(counts.size()) < count) return -1;
  return FillFigure(SumOf(counts.end() - count, counts.end()), count);
}

}  // namespace

AdFillData PersistentAdFillData::Value() const { return ZUBSave::LoadJsonObject(SaveKey, AdFillTracking::AdFillData{}); }

void PersistentAdFillData::SetValue(const AdFillTracking::AdFillData& value) const { ZUBSave::SaveJsonObject(SaveKey, value); }

void ZUBAdFillHelper::OnAdFill() {
  const PersistentAdFillData stored = AdFillData();
  AdFillTracking::AdFillData data = stored.Value();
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
  if (current.size() > static_cast<std::size_t>(kMaxGamesKept))
    current.erase(current.begin(), current.end() - kMaxGamesKept);
  if (data.firstFillCountsPerGameStarted.size() < static_cast<std::size_t>(kMaxGamesKept))
    data.firstFillCountsPerGameStarted.push_back(0);
  ++data.gamesStarted;
  _gamesStarted().SetValue(data.gamesStarted);
  stored.SetValue(data);
  UpdateCFillFloorIDX();
}

void ZUBAdFillHelper::UpdateCFillFloorIDX() {
  if (_gamesStarted().Value() % kGamesPerFloorStep != 0) return;
  auto floor = CFillFloorIdX();
  int index = floor.Value() == -1 ? kFloorStart : floor.Value();
  const int fill = GetCFillLast10();
  if (fill >= 7) index = std::min(index + 1, kFloorMax);
  else if (fill != 6) index = std::max(index - 1, kFloorMin);
  // A stored index outside 1..5 (edited by hand) is brought back into range.
  floor.SetValue(std::clamp(index, kFloorMin, kFloorMax));
}

int ZUBAdFillHelper::GetCFillFirst3() { return FirstFill(AdFillData().Value().firstFillCountsPerGameStarted, 3); }
int ZUBAdFillHelper::GetCFillLast3() { return LastFill(AdFillData().Value().currentFillCountsPerGameStarted, 3); }
int ZUBAdFillHelper::GetCFillLast10() { return LastFill(AdFillData().Value().currentFillCountsPerGameStarted, 10); }
int ZUBAdFillHelper::GetCFillFirst20() {
  return FirstFill(AdFillData().Value().firstFillCountsPerGameStarted, kMaxGamesKept);
}
int ZUBAdFillHelper::GetCFillLast20() {
  return LastFill(AdFillData().Value().currentFillCountsPerGameStarted, kMaxGamesKept);
}

int ZUBAdFillHelper::GetCFillLT() {
  const AdFillTracking::AdFillData data = AdFillData().Value();
  if (data.gamesStarted <= 0) return -1;
  return FillFigure(data.adsSeen, data.gamesStarted);
}

}  // namespace ZUB::Helpers::AdFillTracking
