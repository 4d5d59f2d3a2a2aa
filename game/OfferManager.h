#pragma once
// Offer mode and its ad breaks. When made it reads the test tags: offer mode (",cc30,") and
// the interval between timed breaks (",at00," .. ",at05,", the last match wins). In offer
// mode a routine counts play time and points; when a break is due it waits for the player's
// next move, then (ad gate open, game not over) sends "cTimedAdBreak" or "cScoreAdBreak",
// shows the notice, the cycle interstitial, and hides the notice. Without a piece manager
// there is no move to wait for: due breaks are skipped (logged once).
// Depends on: the analytics record, the app profile (ad gate), the ad helper, Specials, the
// game-over component, the piece manager (its held piece), UIKitPuffer.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class BlockPieceManager;
namespace QV::UIKit {
class UIKitPuffer;
}

class OfferManager : public Engine::Component {
 public:
  static constexpr int PointCountInterval = 1000;
  static constexpr const char* CycleAdKey = "APPLOVIN_INTERSTITIAL_CYCLE";

  // The player is in the offer-mode group (set when the component is made).
  static bool IsOfferMode() { return _isOfferMode; }

  float AdInterval = 180;

  // Designer-set.
  BlockPieceManager* blockPieceManager = nullptr;
  QV::UIKit::UIKitPuffer* adPuffer = nullptr;  // the ad-break notice
  // Whether the settings menu is open (the break timer stands still then); unset: closed.
  std::function<bool()> settingsOpen;

  // Points scored since the last break; the score calls it with every gain in offer mode.
  void AddPointCount(int count) { _pointCountSinceAd += count; }
  int PointCountSinceAd() const { return _pointCountSinceAd; }
  float AdTimer() const { return _adTimer; }
  // A break is waiting for the next move, or running.
  bool BreakPending() const { return _breakPending; }
  bool InBreak() const { return _inBreak; }

  // Offer mode and interval for a test tag string (absent tags: empty).
  static bool OfferModeFor(const std::string& testTag);
  static float AdIntervalFor(const std::string& testTag, float initial = 180);

  ~OfferManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  Engine::Routine AdRoutine();
  // Until the player picks up a piece and lets go of it, or the game ends.
  Engine::Routine WaitForMove();
  Engine::Routine AdBreak();
  void ResetCounters();
  bool BreakDue() const;

  static inline bool _isOfferMode = false;
  float _adTimer = 0;
  int _pointCountSinceAd = 0;
  bool _breakPending = false;
  bool _inBreak = false;
  bool _warnedNoPieces = false;
  bool _focusLostInBreak = false;
  Engine::RoutineHandle _adRoutine;
};
