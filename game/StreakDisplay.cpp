#include "game/StreakDisplay.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

int StreakDisplay::IndexFor(int streakSize) { return std::clamp(streakSize - 2, 0, 21); }

void StreakDisplay::DisplayStreak(int streakSize, Engine::Vector2 position, bool playSound) {
  const int k = IndexFor(streakSize);
  _lastIndex = k;
  _lastStreak = streakSize;
  ++_shownCount;
  if (streakDisplayer)
    streakDisplayer->SetPosition({std::clamp(position.x, -maxXPosition, maxXPosition), position.y, 0});
  if (playSound) {
    auto& sounds = ZUB::Helpers::ZUBAnalytics::TestTagContains(",sv02,") ? streakSounds : streakSoundsOld;
    if (sounds) sounds->PlaySoundAt(k);
  }
  if (k < static_cast<int>(streakSprites.size()) && streakSR) {
    streakSR->sprite = streakSprites[k];
  } else {
    Engine::Log::Info("[StreakDisplay] - streak of " + std::to_string(streakSize));
  }
  StopCoroutine(_routine);
  if (isActiveAndEnabled()) _routine = StartCoroutine(PopUpMotion::Play(motion, streakDisplayer, streakSR));
}
