#pragma once
// The offer-mode ad breaks. When made it reads the test tags: offer mode (",cc30,") and the
// interval between timed breaks (",at00," .. ",at05,", the last match wins). The break routine
// itself (it needs the game-over flow and the ad helper) joins this component later.
#include <string>

#include "engine/scene/Component.h"

class OfferManager : public Engine::Component {
 public:
  static constexpr int PointCountInterval = 1000;
  static constexpr const char* CycleAdKey = "APPLOVIN_INTERSTITIAL_CYCLE";

  // The player is in the offer-mode group (set when the component is made).
  static bool IsOfferMode() { return _isOfferMode; }

  float AdInterval = 180;

  // Points scored since the last break; the score calls it with every gain in offer mode.
  void AddPointCount(int count) { _pointCountSinceAd += count; }
  int PointCountSinceAd() const { return _pointCountSinceAd; }
  float AdTimer() const { return _adTimer; }

  // Offer mode and interval for a test tag string (absent tags: empty).
  static bool OfferModeFor(const std::string& testTag);
  static float AdIntervalFor(const std::string& testTag, float initial = 180);

 protected:
  void Awake() override;

 private:
  static inline bool _isOfferMode = false;
  float _adTimer = 0;
  int _pointCountSinceAd = 0;
};
