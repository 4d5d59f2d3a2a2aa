/*
 * Shows the pop-up for a streak: one index, derived from the streak size, picks both the sound and
 * the picture, and a coroutine then moves the pop-up.
 */
#include "game/StreakDisplay.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {
const std::string kNewerSounds = ",sv02,";
}  // namespace

// A streak of 5 gives 3; a streak of 30 gives 28, held at 21; sizes below 2 give 0.
int StreakDisplay::IndexFor(int streakSize) { return std::clamp(streakSize - 2, 0, 21); }

void StreakDisplay::DisplayStreak(int streakSize, Engine::Vector2 position, bool playSound) {
  const int k = IndexFor(streakSize);
  _lastIndex = k;
  _lastStreak = streakSize;
  ++_shownCount;
  if (streakDisplayer) streakDisplayer->SetPosition(PopUpMotion::PlaceAt(position, maxXPosition));
  if (playSound) {
    auto& sounds = ZUB::Helpers::ZUBAnalytics::TestTagContains(kNewerSounds) ? streakSounds : streakSoundsOld;
    if (sounds) sounds->PlaySoundAt(k);
  }
  // Position, sound and counters are already done here, so a missing picture skips only the sprite
  // change and the motion restart.
  const Engine::Sprite* picture = PopUpMotion::PictureAt(streakSprites, k);
  if (!picture || !streakSR) {
    Engine::Log::Info("[StreakDisplay] - streak of " + std::to_string(streakSize) + " has no picture");
    return;
  }
  streakSR->sprite = picture;
  StopCoroutine(_routine);
  if (isActiveAndEnabled()) _routine = StartCoroutine(PopUpMotion::Play(&motion, streakDisplayer, streakSR));
}
