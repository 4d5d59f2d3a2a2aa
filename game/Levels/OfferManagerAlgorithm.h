#pragma once
// The revenue-driven level targets. At every level-up it records the ad revenue earned while
// completing the level (the lifetime impression-level revenue less what earlier levels
// already took) and adjusts the stored target: LC02 by two threshold tables, LC03 by revenue
// per thousand target points, LC04 by a per-level table chosen by the first level's revenue.
// Stored: "LC2ExPValue", "LevelTrackData", "LC04LevelRevSet", "LC04FirstLevelExP".
// Depends on: the save store, the ad analytics record (cLTImpLevRev), the crash reporter.
#include <memory>
#include <string>
#include <vector>

#include "zub-helpers/Decimal.h"

namespace ZUB::Saving {
class PersistentBool;
}

class OfferManagerAlgorithm {
 public:
  enum class OfferType { LC00 = 0, LC01 = 1, LC02 = 2, LC03 = 3, LC04 = 4 };

  static constexpr const char* TargetExPValueKey = "LC2ExPValue";
  static constexpr const char* LevelTrackDataKey = "LevelTrackData";
  static constexpr const char* LC04FirstLevelRevKey = "LC04FirstLevelExP";

  struct LevelData {
    int levelNo = 0;
    ZUB::Decimal levelRevenue = 0;
  };
  struct LevelTrackData {
    std::vector<LevelData> levelData;
  };
  struct LC2PointAddition {
    LC2PointAddition(ZUB::Decimal maxRev, int pointAdd) : MaxRevenueOnPreviousLevel(maxRev), PointAddValue(pointAdd) {}
    ZUB::Decimal MaxRevenueOnPreviousLevel;
    int PointAddValue;
  };

  int TargetExPValue = 5000;

  OfferManagerAlgorithm();
  ~OfferManagerAlgorithm();

  // The stored target, or `type`'s default when none is stored.
  static int StoredTarget(OfferType type);

  void Initialize(OfferType type);
  ZUB::Decimal GetCurrentLevelRevenue() const;
  void OnLevelUp(int newLevelNo, OfferType type);
  void OnLevelUpLC02(int levelNo, ZUB::Decimal newLevelRevenue);
  void OnLevelUpLC03(int levelNo, ZUB::Decimal newLevelRevenue);
  void OnLevelUpLC04(int levelNo, ZUB::Decimal newLevelRevenue);

  const LevelTrackData& TrackData() const { return _levelTrackData; }

 private:
  std::unique_ptr<ZUB::Saving::PersistentBool> _lc04LevelRevSet;
  double _lc04FirstLevelRev = 0;
  LevelTrackData _levelTrackData;
  ZUB::Decimal _attributedRevenue = 0;  // the sum of the record's revenues, kept as it grows
  std::vector<LC2PointAddition> _lc02Level1PointAdditions;
  std::vector<LC2PointAddition> _lc02OtherLevelPointAdditions;
};
