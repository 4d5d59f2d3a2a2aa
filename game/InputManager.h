#pragma once
// The game's pointer: one press at a time, from the mouse (isPC) or from the first touch,
// as world positions through the main camera. Everything but the designer switch is static;
// the component only hands its switch and the camera over when it is created.
// The press queries answer false while something covering the game holds the input (InPopup).
// Depends on: Engine::Input, Engine::Camera.
#include <functional>

#include "engine/input/Input.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

class InputManager : public Engine::Component {
 public:
  // Designer-set: read the mouse instead of touches.
  bool _isPC = true;

  static inline bool isPC = true;
  static inline Engine::Camera* cam = nullptr;
  static inline Engine::Touch activeTouch{};
  // Whether an SDK popup holds the input; none installed means never.
  static inline std::function<bool()> InPopup;

  // A press began this frame (touch mode: the first touch is in its began phase; that touch
  // becomes the tracked one).
  static bool GetDown();
  // The press is held (touch mode: the tracked touch is stationary or moved).
  static bool GetHeld();
  // The press ended this frame (touch mode: ended or cancelled).
  static bool GetUp();
  // The pointer in world coordinates (z = 0). Not blocked: a caller that follows the pointer
  // checks Blocked() itself.
  static Engine::Vector2 TouchPosition();
  // Whether something over the game (a fullscreen ad) holds the input now.
  static bool Blocked() { return InPopup && InPopup(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The tracked touch as of this frame: the first current touch, else the last one known.
  static const Engine::Touch& CurrentTouch();
};
