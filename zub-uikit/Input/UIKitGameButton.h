#pragma once
// A world-space button of the UI kit: its box collider is what the UI kit input manager
// finds under the finger. Pressed down it puffs in, let go it puffs out, and a press
// completed over it (released on the same button) runs pressButton, then the button sound
// and a Medium haptic.
// Depends on: Component, BoxCollider2D, UIKitPuffer, SoundManager, Haptics.
#include <functional>
#include <vector>

#include "engine/input/BoxCollider2D.h"
#include "engine/scene/Component.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace QV::UIKit {

class UIKitGameButton : public Engine::Component {
 public:
  // Designer-set.
  bool IsActive = true;
  bool useAnimation = true;
  UIKitPuffer* uiKitPuffer = nullptr;
  bool useSound = true;
  bool useHaptic = true;
  // Run in order by a completed press; one that throws is logged and the rest still run.
  std::vector<std::function<void()>> pressButton;

  void SetActive(bool active) { IsActive = active; }
  // Puffs in (when active and animated).
  void PushDownButton();
  // Puffs out (when active and animated).
  void LetGo();
  // Nothing when inactive; otherwise pressButton, the button sound (useSound) and the
  // Medium haptic (useHaptic).
  void CompleteButtonPress();

  // The box collider on this object; nullptr when it has none.
  Engine::BoxCollider2D* Collider();

 protected:
  void OnDestroy() override;
};

}  // namespace QV::UIKit
