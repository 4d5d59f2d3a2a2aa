/*
 * Runs the bonus slider from activation to payout. While active, Update moves the marker and shows
 * the amount under it; a tap freezes both the marker and the reward, and a coroutine then asks for
 * the rewarded ad. The ad helper's callbacks finish the attempt by granting experience, noting the
 * close or giving up. _stop limits an activation to one request, and _awaitingReward outlives the
 * slider's active state so that a slightly late reward can still be paid.
 */
#include "game/Levels/BonusXPManager.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/InputManager.h"
#include "game/Levels/LevelManager.h"
#include "game/OfferManager.h"
#include "game/Puffer.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/Specials.h"

namespace {
using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ZUBAdHelper;

void Log(const std::string& message) { Engine::Log::Info("[BonusXPManager] - " + message); }

bool IsRewardedUnit(const std::string& adUnitId) {
  return Specials::Get(BonusXPManager::RewardedAdSpecialsKey) == adUnitId;
}

bool AmongProfileRewardedIds(const std::string& adUnitId) {
  // Without a profile no unit counts as rewarded, so FullDismissed ignores the callback.
  const ZUBUniques* profile = ZUBUniques::Shared();
  return profile && profile->IsRewardedAdId(adUnitId);
}
}  // namespace

BonusXPManager::~BonusXPManager() { Unsubscribe(); }

void BonusXPManager::OnDestroy() { Unsubscribe(); }

// Runs from both OnDestroy and the destructor; clearing the tokens keeps the second call from
// reusing old ones. The subscribed callbacks hold `this`, so they must not outlive the component.
void BonusXPManager::Unsubscribe() {
  if (!ZUBAdHelper::HasShared()) return;
  auto& helper = ZUBAdHelper::Shared();
  helper.delFullRewardEarned.Unsubscribe(_rewardToken);
  helper.delFullDismissed.Unsubscribe(_dismissedToken);
  helper.delFullFailedToShow.Unsubscribe(_failedToken);
  _rewardToken = _dismissedToken = _failedToken = 0;
}

void BonusXPManager::Start() {
  // Puts the slider in its inactive state, so an activation has to come after Start.
  SetActive(false);
  auto& helper = ZUBAdHelper::Shared();
  _rewardToken = helper.delFullRewardEarned.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { RewardEarned(unit, extras); });
  _dismissedToken = helper.delFullDismissed.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { FullDismissed(unit, extras); });
  _failedToken = helper.delFullFailedToShow.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { FullFailedToShow(unit, extras); });
}

bool BonusXPManager::IsReady() const {
  return OfferManager::IsOfferMode() && ZUBAdHelper::Shared().IsRewardedReady(Specials::Get(RewardedAdSpecialsKey));
}

void BonusXPManager::ShowPart(Engine::GameObject* part, bool visible) {
  // The slider's own object keeps running: only its parts come and go.
  if (part && part != &gameObject()) part->SetActive(visible);
}

void BonusXPManager::SetActive(bool isActive) {
  _isActive = isActive;
  if (sr) sr->sprite = isActive ? availableSprite : unavailableSprite;
  if (rewardTapHitbox) rewardTapHitbox->SetEnabled(isActive);
  if (sliderTransform) ShowPart(&sliderTransform->gameObject(), isActive);
  if (rewardAmount) ShowPart(&rewardAmount->gameObject(), isActive);
  _stop = false;
  // A new activation may ask once again; closing one drops a request not yet shown.
  StopCoroutine(_rewardRoutine);
  // Closing leaves both flags alone, because FullDismissed closes the slider while a reward may
  // still be due.
  if (isActive) {
    _awaitingReward = false;
    _dismissed = false;
  }
}

void BonusXPManager::Update() {
  if (!_isActive) return;
  // The tap is handled before the marker moves, so the reward is the amount for the position last
  // shown.
  if (rewardTapHitbox && InputManager::GetDown() && rewardTapHitbox->OverlapPoint(InputManager::TouchPosition()))
    TryRewarded();
  if (!_stop && sliderTransform) {
    Engine::Vector3 p = sliderTransform->localPosition();
    p.x += (_movingLeft ? -speed : speed) * Engine::Time::deltaTime();
    // With maxX 2, a step from 1.98 to 2.04 is pulled back to 2 and the direction flips. Testing
    // the direction as well keeps a marker at the end from flipping twice.
    if (_movingLeft && p.x < -maxX) {
      p = Engine::Vector3(-maxX, yPosition, p.z);
      _movingLeft = false;
    } else if (!_movingLeft && p.x > maxX) {
      p = Engine::Vector3(maxX, yPosition, p.z);
      _movingLeft = true;
    }
    sliderTransform->SetLocalPosition(p);
  }
  if (rewardAmount) rewardAmount->UpdateText(std::to_string(GetCurrentAmount()));
}

int BonusXPManager::GetCurrentAmount() const {
  const float distance = sliderTransform ? std::fabs(sliderTransform->localPosition().x) : 0.0f;
  // With half widths 0.5 and 1, a marker at -0.7 falls in the second zone. The comparison is
  // strict, so exactly 0.5 does too; beyond the last zone, or with no zones, the result is 500.
  for (const BonusXPData& zone : xpData)
    if (zone.maxX > distance) return zone.amount;
  return 500;
}

void BonusXPManager::TryRewarded() {
  // A stopped marker has made this activation's one request.
  if (!_isActive || _stop) return;
  _stop = true;
  // Fixed now, so the payout does not depend on where the marker is when the ad ends.
  _reward = GetCurrentAmount();
  _rewardRoutine = StartCoroutine(RewardRoutine());
}

Engine::Routine BonusXPManager::RewardRoutine() {
  if (resultPuffer) resultPuffer->PuffFull(0, 3);
  co_await Engine::WaitForSeconds(1.0f);
  if (ZUBAdHelper::Shared().ShowFull(Specials::Get(RewardedAdSpecialsKey), true)) {
    _awaitingReward = true;
  } else {
    EndAttempt("the rewarded ad could not show");
  }
}

bool BonusXPManager::AwaitsReward() const {
  if (!_awaitingReward) return false;
  // A close at 10.00 s accepts a reward at 10.05 s but not at 10.20 s. Before a close there is no
  // time limit. Unscaled time keeps the window the same when game time is slowed or paused.
  return !_dismissed || Engine::Time::unscaledTime() - _dismissedAt <= kLateRewardSeconds;
}

void BonusXPManager::RewardEarned(const std::string& adUnitId, const ParamDict&) {
  if (!OfferManager::IsOfferMode() || !IsRewardedUnit(adUnitId)) return;
  // Only the reward of this slider's own request, and only once.
  if (!AwaitsReward()) return;
  // Cleared before paying, so a repeated callback finds nothing to grant.
  _awaitingReward = false;
  Log("bonus experience granted: " + std::to_string(_reward));
  LevelManager::AddExP(_reward);
  SetActive(false);
}

void BonusXPManager::FullDismissed(const std::string& adUnitId, const ParamDict&) {
  if (!OfferManager::IsOfferMode() || !AmongProfileRewardedIds(adUnitId) || !IsRewardedUnit(adUnitId)) return;
  // Only the first close sets the time; a repeat cannot extend the window.
  if (_awaitingReward && !_dismissed) {
    _dismissed = true;
    _dismissedAt = Engine::Time::unscaledTime();
  }
  SetActive(false);
  // SetActive(false) keeps the request open for a reward reported just after the close.
}

void BonusXPManager::FullFailedToShow(const std::string& adUnitId, const ParamDict&) {
  if (!OfferManager::IsOfferMode() || !IsRewardedUnit(adUnitId) || !_awaitingReward) return;
  EndAttempt("the rewarded ad failed to show");
}

void BonusXPManager::EndAttempt(const std::string& why) {
  Log(why + "; no bonus this time");
  // SetActive(false) does not clear this flag, so a failed attempt must do it here or a later
  // reward could still count.
  _awaitingReward = false;
  SetActive(false);
}
