#pragma once
// The pop-up beside a drop that cleared several lines at once: the picture and sound for 2, 3,
// and 4 or more lines, kept on screen within ±maxXPosition.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/PopUpMotion.h"

class SoundGroup;

class ComboDisplay : public Engine::Component {
 public:
  // Designer-set (see game/DisplayBuilders.h).
  Engine::Transform* comboDisplayer = nullptr;
  Engine::SpriteRenderer* comboSR = nullptr;
  float maxXPosition = 3;
  std::vector<const Engine::Sprite*> comboSprites;
  std::shared_ptr<SoundGroup> comboSounds;
  PopUpMotion motion;

  // comboSize >= 2. Places the pop-up, plays sound k when asked, shows picture k (the last
  // picture when the list is shorter) and restarts the pop-up motion.
  void DisplayCombo(int comboSize, Engine::Vector2 position, bool playSound);

  // Picture (and sound) index for a combo: 0, 1, 2 for 2, 3, 4+ lines.
  static int IndexFor(int comboSize);
  int LastIndex() const { return _lastIndex; }
  int ShownCount() const { return _shownCount; }
  bool Showing() const { return _routine.IsRunning(); }

 private:
  Engine::RoutineHandle _routine;
  int _lastIndex = -1;
  int _shownCount = 0;
};
