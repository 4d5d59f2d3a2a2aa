#pragma once
// The pop-up below a drop that continued a streak: pictures for streaks 2 to 23 (the last
// for longer ones), sounds from the newer set under ",sv02,", else the older set.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/PopUpMotion.h"

class SoundGroup;

class StreakDisplay : public Engine::Component {
 public:
  Engine::Transform* streakDisplayer = nullptr;
  Engine::SpriteRenderer* streakSR = nullptr;
  float maxXPosition = 3;
  std::vector<const Engine::Sprite*> streakSprites;
  std::shared_ptr<SoundGroup> streakSounds;
  std::shared_ptr<SoundGroup> streakSoundsOld;
  PopUpMotion motion;

  // streakSize >= 2.
  void DisplayStreak(int streakSize, Engine::Vector2 position, bool playSound = true);

  static int IndexFor(int streakSize);
  int LastIndex() const { return _lastIndex; }
  int LastStreak() const { return _lastStreak; }
  int ShownCount() const { return _shownCount; }

 private:
  Engine::RoutineHandle _routine;
  int _lastIndex = -1;
  int _lastStreak = 0;
  int _shownCount = 0;
};
