/*
 * Turns ad revenue per level into the experience target for the next one. Initialize has to run
 * before OnLevelUp, since it loads the record, sums it and fills the LC02 tables. OnLevelUp then
 * books the revenue not yet attributed to a level, saves the record and passes the amount to the
 * rule of the given type. LC02 and LC03 add to the current target, while LC04 replaces it. The
 * three rules save under the same key, so a change of type carries on from the target already
 * stored.
 */
#include "game/Levels/OfferManagerAlgorithm.h"

#include <cstdint>
#include <cstdio>

#include "engine/platform/Log.h"
#include "game/SaturatingCount.h"
#include "services/Crashes/CrashReporter.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

ZUB_JSON_RECORD(OfferManagerAlgorithm::LevelData, levelNo, levelRevenue)
ZUB_JSON_RECORD(OfferManagerAlgorithm::LevelTrackData, levelData)

namespace {

using ZUB::Decimal;
using ZUB::Saving::ZUBSave;

// The flag is kept apart from the amount so that a recorded revenue of zero still counts as
// recorded.
constexpr const char* kLC04LevelRevSetKey = "LC04LevelRevSet";

void Warn(const std::string& message) { Engine::Log::Warning("[OfferManagerAlgorithm] - " + message); }

// Used when no target has been stored yet; LC00, LC02 and LC03 share the 5000 of the default
// branch.
int DefaultTarget(OfferManagerAlgorithm::OfferType type) {
  using Type = OfferManagerAlgorithm::OfferType;
  switch (type) {
    case Type::LC01: return 10000;
    case Type::LC04: return 3500;
    default: return 5000;
  }
}

// A float taken into a decimal keeps 7 significant digits, as the platform's conversion does;
// the exact binary value would move ratios that sit on a bucket's edge.
Decimal FloatToDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return ZUB::DecimalFromText(text).value_or(Decimal(0));
}

// Returns the points to add to the target: the less revenue per thousand target points, the larger
// the step. From level 4 on, revenue above 0.80 adds just 100, and that test comes before any
// ratio.
int LC03Addition(int levelNo, const Decimal& revenue, int target) {
  if (levelNo >= 4 && revenue > Decimal("0.80")) return 100;
  const Decimal perThousand = FloatToDecimal(static_cast<float>(target) / 1000.0f);
  // A target of zero or less gives no ratio; it is treated as the poorest one.
  if (perThousand <= 0) {
    Warn("LC03 target " + std::to_string(target) + " gives no revenue ratio; adding the largest step");
    return 50000;
  }
  // Each bound below belongs to the next bucket. Revenue 0.10 at target 5000 gives 0.10 / 5 =
  // 0.02, which is not below 0.020 and so adds 10000.
  const Decimal r = revenue / perThousand;
  if (r < Decimal("0.005")) return 50000;
  if (r < Decimal("0.010")) return 20000;
  if (r < Decimal("0.020")) return 15000;
  if (r < Decimal("0.030")) return 10000;
  if (r < Decimal("0.040")) return 7500;
  if (r < Decimal("0.080")) return 5000;
  return 2500;
}

// Levels 2 to 6 read the row's list and later levels follow a straight line of 10000 per level
// plus the row's offset. In the middle row level 3 gives 9500 and level 7 gives 70000 + 20000 =
// 90000.
int LC04Target(int level, double firstLevelRevenue) {
  struct Row {
    int levels2to6[5];
    int64_t perLevelFrom7Offset;
  };
  static constexpr Row kLow{{3500, 3500, 3500, 3500, 3500}, -56500};
  static constexpr Row kMid{{6500, 9500, 24500, 49000, 80000}, 20000};
  static constexpr Row kHigh{{6500, 13500, 58000, 116000, 185000}, 125000};
  static constexpr Row kTop{{9000, 28000, 94000, 188000, 345000}, 295000};
  const double r = firstLevelRevenue;
  // Exactly 0.05 falls in the middle row and exactly 0.15 in the high one, but exactly 0.2 still
  // stays in the high row because the last test includes its bound.
  const Row& row = r < 0.05 ? kLow : r < 0.15 ? kMid : r <= 0.2 ? kHigh : kTop;
  if (level <= 1) return 3500;
  if (level <= 6) return row.levels2to6[level - 2];
  // The product is formed in 64 bits, so a very large level is clamped to the int range instead of
  // overflowing.
  return ClampToInt(int64_t{level} * 10000 + row.perLevelFrom7Offset);
}

}  // namespace

OfferManagerAlgorithm::OfferManagerAlgorithm() = default;
OfferManagerAlgorithm::~OfferManagerAlgorithm() = default;

int OfferManagerAlgorithm::StoredTarget(OfferType type) { return ZUBSave::LoadInt(TargetExPValueKey, DefaultTarget(type)); }

void OfferManagerAlgorithm::Initialize(OfferType type) {
  TargetExPValue = StoredTarget(type);
  _levelTrackData = ZUBSave::LoadJsonObject(LevelTrackDataKey, LevelTrackData{});
  // The sum restarts at zero, so a repeated Initialize does not count the stored levels twice.
  _attributedRevenue = 0;
  for (const LevelData& level : _levelTrackData.levelData) _attributedRevenue += level.levelRevenue;
  _lc04FirstLevelRev = ZUBSave::LoadDouble(LC04FirstLevelRevKey, 0.0);
  _lc04LevelRevSet = std::make_unique<ZUB::Saving::PersistentBool>(kLC04LevelRevSetKey, false);

  // Each amount works as a lower bound: the highest one not above the revenue wins. The slightly
  // negative first row is there so that a revenue of zero still finds an entry.
  _lc02Level1PointAdditions = {{Decimal("-0.0001"), 50000}, {Decimal("0.01"), 40000}, {Decimal("0.02"), 30000},
                               {Decimal("0.03"), 20000},    {Decimal("0.04"), 15000}, {Decimal("0.05"), 10000},
                               {Decimal("0.10"), 7500},     {Decimal("0.15"), 5000},  {Decimal("0.3"), 5000}};
  _lc02OtherLevelPointAdditions = {{Decimal("-0.0001"), 50000}, {Decimal("0.10"), 20000}, {Decimal("0.15"), 15000},
                                   {Decimal("0.20"), 10000},    {Decimal("0.30"), 7500},  {Decimal("0.40"), 5000},
                                   {Decimal("0.50"), 2500}};
}

// A stored record without its list loads as an empty one (a missing member keeps the default),
// so "no list" cannot be told from "no level yet" and both give the whole lifetime revenue.
ZUB::Decimal OfferManagerAlgorithm::GetCurrentLevelRevenue() const {
  // With a lifetime total of 0.50 and recorded levels of 0.20 and 0.10, the current level has
  // earned 0.20.
  return ZUB::Helpers::ZUBAdalytics::Shared().Data.cLTImpLevRev - _attributedRevenue;
}

// The revenue is taken before the record and the sum grow by it; afterwards the unattributed
// amount starts again from zero, so the same revenue is not booked to two levels.
void OfferManagerAlgorithm::OnLevelUp(int newLevelNo, OfferType type) {
  const Decimal newLevelRevenue = GetCurrentLevelRevenue();
  _levelTrackData.levelData.push_back(LevelData{newLevelNo, newLevelRevenue});
  _attributedRevenue += newLevelRevenue;
  ZUBSave::SaveJsonObject(LevelTrackDataKey, _levelTrackData);
  switch (type) {
    case OfferType::LC04: OnLevelUpLC04(newLevelNo, newLevelRevenue); break;
    case OfferType::LC03: OnLevelUpLC03(newLevelNo, newLevelRevenue); break;
    case OfferType::LC02: OnLevelUpLC02(newLevelNo, newLevelRevenue); break;
    // LC00 and LC01 record the revenue but leave the target as it is.
    default: break;
  }
}

void OfferManagerAlgorithm::OnLevelUpLC02(int levelNo, ZUB::Decimal newLevelRevenue) {
  // Reaching level 2 means level 1 was just completed, which has its own table. Revenue 0.12 adds
  // 7500 there, but 20000 at any other level.
  const auto& table = levelNo == 2 ? _lc02Level1PointAdditions : _lc02OtherLevelPointAdditions;
  const LC2PointAddition* chosen = nullptr;
  // The scan compares all entries, so the tables do not have to be sorted.
  for (const LC2PointAddition& entry : table)
    if (entry.MaxRevenueOnPreviousLevel <= newLevelRevenue &&
        (!chosen || entry.MaxRevenueOnPreviousLevel > chosen->MaxRevenueOnPreviousLevel))
      chosen = &entry;
  TargetExPValue = SaturatingAdd(TargetExPValue, chosen ? chosen->PointAddValue : 50000);
  ZUBSave::SaveInt(TargetExPValueKey, TargetExPValue);
  // Reached when the revenue lies below the lowest bound, -0.0001. The target has by then been
  // raised by the largest step and saved, so play goes on while the case is reported.
  if (!chosen) {
    const std::string message = "No point addition found for level revenue: " + ZUB::DecimalToText(newLevelRevenue);
    Warn(message);
    Services::Crashes().RecordException(message);
  }
}

void OfferManagerAlgorithm::OnLevelUpLC03(int levelNo, ZUB::Decimal newLevelRevenue) {
  // The step is worked out from the target before it is raised. At target 5000, revenue 0.02 gives
  // a ratio of 0.004, adds 50000 and leaves 55000.
  TargetExPValue = SaturatingAdd(TargetExPValue, LC03Addition(levelNo, newLevelRevenue, TargetExPValue));
  ZUBSave::SaveInt(TargetExPValueKey, TargetExPValue);
}

void OfferManagerAlgorithm::OnLevelUpLC04(int levelNo, ZUB::Decimal newLevelRevenue) {
  // The first level's revenue is fixed for good, so it is read back from storage each time.
  _lc04LevelRevSet = std::make_unique<ZUB::Saving::PersistentBool>(kLC04LevelRevSetKey, false);
  _lc04FirstLevelRev = ZUBSave::LoadDouble(LC04FirstLevelRevKey, 0.0);
  // Runs at the first level-up handled under LC04, whichever level that is; later ones reuse the
  // stored amount to pick the same row.
  if (!_lc04LevelRevSet->Value()) {
    _lc04FirstLevelRev = newLevelRevenue.convert_to<double>();
    _lc04LevelRevSet->SetValue(true);
    ZUBSave::SaveDouble(LC04FirstLevelRevKey, _lc04FirstLevelRev);
  }
  // The target is set outright from the level number, so whatever an earlier type had added is
  // dropped.
  TargetExPValue = LC04Target(levelNo, _lc04FirstLevelRev);
  ZUBSave::SaveInt(TargetExPValueKey, TargetExPValue);
}
