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
  // Designer-set (see game/DisplayBuilders.h).
  Engine::Transform* streakDisplayer = nullptr;
  Engine::SpriteRenderer* streakSR = nullptr;
  float maxXPosition = 3;
  std::vector<const Engine::Sprite*> streakSprites;
  std::shared_ptr<SoundGroup> streakSounds;
  std::shared_ptr<SoundGroup> streakSoundsOld;
  PopUpMotion motion;

  // streakSize >= 2. Places the pop-up, plays sound k when asked, shows picture k (the last
  // picture when the list is shorter) and restarts the pop-up motion.
  void DisplayStreak(int streakSize, Engine::Vector2 position, bool playSound = true);

  // Picture (and sound) index for a streak: 0 for 2, up to 21 for 23 and longer.
  static int IndexFor(int streakSize);
  int LastIndex() const { return _lastIndex; }
  int LastStreak() const { return _lastStreak; }
  int ShownCount() const { return _shownCount; }
  bool Showing() const { return _routine.IsRunning(); }

 private:
  Engine::RoutineHandle _routine;
  int _lastIndex = -1;
  int _lastStreak = 0;
  int _shownCount = 0;
};
