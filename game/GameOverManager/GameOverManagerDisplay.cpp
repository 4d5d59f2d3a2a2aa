// The game-over display routine: the first panel, the continue offer and its rewarded ad, the
// end of the game with its interstitial wait, and the menu motion.
#include "engine/Math.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Puffer.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

using Engine::Mathf::LerpUnclamped;
using ZUB::Helpers::ZUBAdHelper;
using ZUB::Helpers::ZUBAnalytics;

namespace {
// Replaces whatever alpha bgColor carries. The first panel fades to it and the menu rests at it,
// so going from panel to menu causes no jump in brightness.
constexpr float kBackgroundAlpha = 0.6f;
// How far the score panel moves up to make room for the continue prompt.
constexpr float kContinueLift = 4.2f;
// A reward reported this soon after the dismissal still pays the continue.
constexpr float kLateRewardSeconds = 0.1f;

// Unscaled, so the bounds on ad waits keep counting whatever the game's time scale is.
double Now() { return Engine::Time::unscaledTime(); }

// Enables the renderer even at alpha 0; switching it off after a fade out is left to PlaceMenu.
void SetAlpha(Engine::SpriteRenderer* sr, Engine::Color color, float alpha) {
  if (!sr) return;
  sr->color = color.WithAlpha(Engine::Mathf::Clamp01(alpha));
  sr->SetEnabled(true);
}

void SetScale(Engine::Transform* t, float s) {
  if (t) t->SetLocalScale({s, s, 1});
}
}  // namespace

// Shown or hidden, the first panel is collapsed and deactivated, since it never shares the screen
// with the menu at rest. Only y and rotation are set on the menu; x and z stay as placed.
// _menuShowing is not touched here, so the caller has to keep it in step.
void GameOverManager::PlaceMenu(bool shown) {
  if (gameOverHolder) {
    const Engine::Vector3 p = gameOverHolder->localPosition();
    gameOverHolder->SetLocalPosition({p.x, shown ? activeY : inactiveY, p.z});
    gameOverHolder->SetLocalRotationZ(shown ? 0 : inactiveZRot);
  }
  if (initialGameOverTransform) {
    SetScale(initialGameOverTransform, 0);
    initialGameOverTransform->gameObject().SetActive(false);
  }
  if (!gameOverBGSR) return;
  gameOverBGSR->color = bgColor.WithAlpha(shown ? kBackgroundAlpha : 0);
  gameOverBGSR->SetEnabled(shown);
}

Engine::Routine GameOverManager::GameOverRoutine() {
  // Asked once and kept, so the layout prepared now and the branch taken after the motion agree.
  const bool allow = CanContinue();
  if (continuePuffer) {
    SetScale(&continuePuffer->transform(), 0);
    if (allow) continuePuffer->PuffIn(0.2f);
  }
  if (gameOverUIHolder) gameOverUIHolder->SetLocalPosition({0, allow ? kContinueLift : 0, 0});
  if (initialGameOverTransform) {
    SetScale(initialGameOverTransform, 0);
    initialGameOverTransform->gameObject().SetActive(true);
  }
  // A disabled background counts as transparent, because its colour may still hold an alpha from
  // earlier use.
  const float alphaFrom = gameOverBGSR && gameOverBGSR->enabled() ? gameOverBGSR->color.a : 0;
  for (Engine::MotionClock c(displayInitialDuration); c.Running(); c.Advance()) {
    SetAlpha(gameOverBGSR, bgColor, LerpUnclamped(alphaFrom, kBackgroundAlpha, displayCurve.Evaluate(c.t)));
    SetScale(initialGameOverTransform, maxInitialSize * displayInitialCurve.Evaluate(c.t));
    co_await Engine::NextFrame{};
  }
  // Written outright, so the resting state does not depend on the loop's last sample or on the
  // loop having run at all.
  SetAlpha(gameOverBGSR, bgColor, kBackgroundAlpha);
  SetScale(initialGameOverTransform, maxInitialSize);

  if (!allow) {
    co_await Engine::WaitForSecondsRealtime(hangTime);
    co_await EndOfGame();
    co_return;
  }
  ZUBAnalytics::Shared().SendEvent("cGameContinueOption");
  bool accepted = false;
  if (continueManager) {
    // The prompt must finish before its answer is read. Without a ContinueManager the offer counts
    // as declined and the game ends.
    const Engine::RoutineHandle prompt = continueManager->RequestContinue();
    co_await prompt;
    accepted = continueManager->RequestedContinue();
  }
  if (continuePuffer) continuePuffer->PuffOut(0);
  if (accepted) {
    co_await AwaitRewarded();
    // AwaitRewarded clears this flag on entry, so a refusal, a timeout or a dismissal without
    // reward falls through to EndOfGame.
    if (_continueWasSuccessful) {
      // Granted before the motion, so play is already resumed while the panel shrinks away.
      GrantContinue();
      co_await MenuMotion(false);
      co_return;
    }
  }
  co_await EndOfGame();
}

Engine::Routine GameOverManager::AwaitRewarded() {
  // All four flags are set before the show is requested. Setting them afterwards could overwrite
  // an answer that arrived during the call.
  _awaitingContinue = true;
  _continueWasSuccessful = false;
  _rewardedAnswered = false;
  _rewardWindowOpen = true;
  if (!ZUBAdHelper::Shared().ShowFull(RewardedAdID(), true)) {
    Engine::Log::Warning("[GameOverManager] - the continue's rewarded ad could not be shown; the game ends");
    _awaitingContinue = false;
    _rewardWindowOpen = false;
    co_return;
  }
  // Once on screen the ad helper's own watchdog bounds the show; this bound only backs it up.
  const double start = Now();
  while (_awaitingContinue) {
    // Worked out anew each frame but measured from the same start: an ad that reports itself on
    // screen at second 19 moves from the 20 second bound to the longer one.
    const double limit = _rewardedAnswered ? kRewardedAnswerSeconds + ZUBAdHelper::SHOW_CLOSE_TIMEOUT_SECONDS
                                           : kRewardedAnswerSeconds;
    if (Now() - start >= limit) {
      Engine::Log::Warning("[GameOverManager] - the continue's rewarded ad gave no answer in " +
                           std::to_string(static_cast<int>(limit)) + " s; the game ends");
      _awaitingContinue = false;
      // Closed at once, without the grace period below, so a reward arriving after the timeout
      // cannot revive a game that has ended.
      _rewardWindowOpen = false;
      co_return;
    }
    co_await Engine::NextFrame{};
  }
  // The reward window stays open through this wait and one further frame, which covers callbacks
  // that report the dismissal before the reward.
  co_await Engine::WaitForSecondsRealtime(kLateRewardSeconds);
  co_await Engine::NextFrame{};
  _rewardWindowOpen = false;
  ZUB_LOGC("Rewarded ad ended");
}

Engine::Routine GameOverManager::EndOfGame() {
  ZUBAnalytics::Shared().SendEvent("cGameEnded");
  if (ContinuesUsed() > 0) ZUBAnalytics::Shared().SendEvent("cGameEndedDidContinue");
  co_await RewardedAdFailureRoutine();
}

// Despite the name, every ended game passes through here from EndOfGame, including one that was
// offered no continue. With no profile calledShow stays false and the menu opens directly.
Engine::Routine GameOverManager::RewardedAdFailureRoutine() {
  bool calledShow = false;
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->TryGameWonInterstitial(calledShow);
  if (calledShow) co_await WaitForInterstitial();
  co_await MenuMotion(true);
}

Engine::Routine GameOverManager::WaitForInterstitial() {
  // Taken before the first waits, so they count towards the limit.
  const double start = Now();
  // The loop below ends as soon as the flag reads false, so a show that has not raised it yet
  // first gets a frame and a tenth of a second.
  co_await Engine::NextFrame{};
  co_await Engine::WaitForSecondsRealtime(0.1f);
  // The profile is looked up on each check; if it is gone, nothing counts as showing and the wait
  // ends.
  auto showing = [] {
    const ZUBUniques* profile = ZUBUniques::Shared();
    return profile && profile->gameWonFullShowing();
  };
  while (showing()) {
    if (Now() - start >= kInterstitialWaitSeconds) {
      Engine::Log::Warning("[GameOverManager] - the end-of-game interstitial is still showing after " +
                           std::to_string(static_cast<int>(kInterstitialWaitSeconds)) + " s; showing the menu");
      break;
    }
    co_await Engine::NextFrame{};
  }
}

// Starts from wherever the menu, panel and background are now, so it can follow the first panel or
// an interrupted motion without a jump.
Engine::Routine GameOverManager::MenuMotion(bool isActive) {
  const Engine::Vector3 from = gameOverHolder ? gameOverHolder->localPosition() : Engine::Vector3{};
  const float rotFrom = gameOverHolder ? gameOverHolder->localRotationZ() : 0;
  const float panelFrom = initialGameOverTransform ? initialGameOverTransform->localScale().x : 0;
  const float alphaFrom = gameOverBGSR && gameOverBGSR->enabled() ? gameOverBGSR->color.a : 0;
  const float toY = isActive ? activeY : inactiveY;
  const float toRot = isActive ? 0 : inactiveZRot;
  const float alphaTo = isActive ? kBackgroundAlpha : 0;
  for (Engine::MotionClock c(displayDuration); c.Running(); c.Advance()) {
    const float k = displayCurve.Evaluate(c.t);
    if (gameOverHolder) {
      // Unclamped, so the curve may overshoot: from -20 to 0 with k = 1.1 the menu reaches y = 2
      // before settling.
      gameOverHolder->SetLocalPosition({from.x, LerpUnclamped(from.y, toY, k), from.z});
      gameOverHolder->SetLocalRotationZ(LerpUnclamped(rotFrom, toRot, k));
    }
    // The same overshoot would turn the scale negative and mirror the panel: from 1 with k = 1.1
    // it would be -0.1, held here at 0.
    SetScale(initialGameOverTransform, std::max(0.0f, LerpUnclamped(panelFrom, 0, k)));
    SetAlpha(gameOverBGSR, bgColor, LerpUnclamped(alphaFrom, alphaTo, k));
    co_await Engine::NextFrame{};
  }
  PlaceMenu(isActive);
  // Changed only after the motion, so a menu sliding in takes no tap until it is in place.
  _menuShowing = isActive;
}
