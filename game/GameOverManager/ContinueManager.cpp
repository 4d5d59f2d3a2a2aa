/*
 * Runs a timed yes-or-no question as a coroutine that looks at its state once a frame.
 * RequestContinue clears the last answer and starts Prompt. Update turns a tap into PressContinue
 * or PressNoThanks, which raise a flag and send an event; Prompt reads the flags on its next pass
 * and settles the result. The answer is therefore final only when the routine has ended, and it
 * stays readable until the next request or Cancel.
 */
#include "game/GameOverManager/ContinueManager.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RoutineFlag.h"
#include "engine/scene/Time.h"
#include "game/InputManager.h"
#include "game/Puffer.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundManager.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

using ZUB::Helpers::ZUBAnalytics;

namespace {
// Starting from digit 2, the extra time goes to the first digit: 2 stays for 1.5 s, then 1 and 0
// for a second each.
constexpr float kShortCountdown = 3.5f;
constexpr float kLongCountdown = 10.0f;

bool ShortCountdown() { return ZUBAnalytics::TestTagContains(",cc2"); }

}  // namespace

Engine::RoutineHandle ContinueManager::RequestContinue() {
  // Must come before the start: afterwards it would stop the new prompt.
  Cancel();
  _activeRoutine = StartCoroutine(Prompt());
  return _activeRoutine;
}

void ContinueManager::Cancel() {
  StopCoroutine(_activeRoutine);
  _activeRoutine = {};
  _pressContinue = _pressNoThanks = _requestedContinue = false;
}

void ContinueManager::PressContinue() {
  // The first answer wins; later presses change nothing and send no second event.
  if (!_inRoutine || _pressContinue || _pressNoThanks) return;
  _pressContinue = true;
  ZUBAnalytics::Shared().SendEvent("cGameContinueAccepted");
}

void ContinueManager::PressNoThanks() {
  // Outside a prompt (or after its answer) a press declines nothing.
  if (!_inRoutine || _pressContinue || _pressNoThanks) return;
  _pressNoThanks = true;
  ZUBAnalytics::Shared().SendEvent("cGameContinueDeclined");
}

void ContinueManager::Update() {
  if (!_inRoutine || !InputManager::GetDown()) return;
  const Engine::Vector2 p = InputManager::TouchPosition();
  // Tested first, so where the boxes overlap a tap means continue.
  if (pressContinueHitbox && pressContinueHitbox->OverlapPoint(p))
    PressContinue();
  else if (pressNoThanksHitbox && pressNoThanksHitbox->OverlapPoint(p))
    PressNoThanks();
  else
    return;
  SoundManager::PlayButtonSound();
  Haptics::PlayHaptic(HapticType::Medium);
}

void ContinueManager::ShowDigit(int digit) {
  _shownDigit = std::clamp(digit, 0, 9);
  if (countdownSR && static_cast<size_t>(_shownDigit) < countdownSprites.size())
    countdownSR->sprite = countdownSprites[static_cast<size_t>(_shownDigit)];
  if (countdownPuffer) countdownPuffer->PuffFull();
}

Engine::Routine ContinueManager::Prompt() {
  Engine::RoutineFlag inRoutine(_inRoutine);
  const bool quick = ShortCountdown();
  float remaining = quick ? kShortCountdown : kLongCountdown;
  ShowDigit(quick ? 2 : 9);
  // The presses first: one made in the frame the time runs out still counts.
  for (;;) {
    if (_pressContinue) {
      _requestedContinue = true;
      co_return;
    }
    if (_pressNoThanks) {
      ZUBAnalytics::Shared().SendEvent("cGameContinueTimeOut");
      co_return;
    }
    if (remaining <= 0) break;
    // Rounding down lets a long frame skip digits: from 9.2 s, a 2.5 s frame leaves 6.7 and shows
    // 6.
    if (remaining < static_cast<float>(_shownDigit)) ShowDigit(static_cast<int>(std::floor(remaining)));
    remaining -= Engine::Time::deltaTime();
    co_await Engine::NextFrame{};
  }
  ZUBAnalytics::Shared().SendEvent("cGameContinueTimeOut");
}
