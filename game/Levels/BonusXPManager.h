#pragma once
// The bonus experience slider of the offer-mode game-over screen: a marker runs between
// -maxX and maxX; a tap stops it, pops the result and shows the rewarded ad; the reward adds
// the amount of the zone the marker stopped in. One request and one grant per activation.
// Depends on: InputManager, the ad helper (reward and dismissed callbacks), LevelManager,
// OfferManager (offer mode), the app profile (rewarded ids), Specials, Puffer,
// CustomFontDisplay.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"

class CustomFontDisplay;
class Puffer;

class BonusXPManager : public Engine::Component {
 public:
  static constexpr const char* RewardedAdSpecialsKey = "APPLOVIN_REWARDED_CNTU";

  struct BonusXPData {
    int amount = 0;
    float maxX = 0;  // the zone's half width
  };

  // Designer-set.
  Engine::SpriteRenderer* sr = nullptr;
  const Engine::Sprite* availableSprite = nullptr;
  const Engine::Sprite* unavailableSprite = nullptr;
  Engine::BoxCollider2D* rewardTapHitbox = nullptr;
  CustomFontDisplay* rewardAmount = nullptr;
  Engine::Transform* sliderTransform = nullptr;
  float maxX = 2.0f;
  float yPosition = 0;
  float speed = 4.0f;
  std::vector<BonusXPData> xpData;
  Puffer* resultPuffer = nullptr;

  // Offer mode and the rewarded ad is ready.
  bool IsReady() const;
  void SetActive(bool isActive);
  int GetCurrentAmount() const;
  void TryRewarded();

  void RewardEarned(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);
  void FullDismissed(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);

  bool IsActive() const { return _isActive; }
  bool Stopped() const { return _stop; }
  // Real seconds after the dismissal in which the ad's reward still counts (some networks
  // report it just after the close).
  static constexpr float kLateRewardSeconds = 0.1f;

  ~BonusXPManager() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Engine::Routine RewardRoutine();

  bool _isActive = false;
  bool _movingLeft = false;
  int _reward = 0;
  bool _stop = false;
  void FullFailedToShow(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);
  // The show failed or was refused: the attempt ends, the slider goes inactive.
  void EndAttempt(const std::string& why);
  bool AwaitsReward() const;
  void Unsubscribe();
  void ShowPart(Engine::GameObject* part, bool visible);

  Engine::RoutineHandle _rewardRoutine;
  uint64_t _rewardToken = 0, _dismissedToken = 0, _failedToken = 0;
  // This activation's request (made once the marker stops): ad asked to show, and its close.
  bool _awaitingReward = false;
  bool _dismissed = false;
  double _dismissedAt = 0;
};
