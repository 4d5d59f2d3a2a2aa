#pragma once
// Fits its element to the screen's safe area (free of notches and system bars) every frame:
// anchors stretched over the canvas's SafeArea, no offsets. Put content that must stay
// reachable under an object with this component.
// Depends on: Component, UIRect, Canvas.
#include "engine/scene/Component.h"

namespace Engine::UI {

class SafeArea : public Component {
 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Engine::UI
