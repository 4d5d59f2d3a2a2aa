#pragma once
// The UI kit's single-touch input: every frame it turns the first touch (or, with isPC, the
// mouse) into down, held and up signals (down and up last one frame each), presses down the
// UI kit buttons under the finger and completes a press only when the finger is released
// over a button it pressed down. Add one to the scene, before the components that read it.
//
// Popups: while an SDK popup is up (SdkPopupOpen) a held touch is reported released, no
// new press starts, and the buttons pressed down are let go and forgotten. While a UI kit
// popup is up (UiKitPopupOpen) the signals run but no button is pressed or released. Both
// seams are filled by the popup components; empty means no popup.
// LockInput(true, t) makes releases complete nothing for t seconds (scaled time) or until
// LockInput(false); a newer lock replaces the older one's timer.
// Depends on: Input, Camera, Screen, BoxCollider2D, UIKitGameButton.
#include <array>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace QV::UIKit {

class UIKitGameButton;

class UIKitInputManager : public Engine::Component {
 public:
  static constexpr int HitboxAllocSize = 10;

  // Read the mouse instead of touches; set false when a manager is created.
  static inline bool isPC = false;
  static inline std::function<bool()> SdkPopupOpen;
  static inline std::function<bool()> UiKitPopupOpen;

  // Designer-set: which colliders count as buttons (empty: all).
  std::function<bool(const Engine::BoxCollider2D&)> buttonContactFilter;

  static bool GetDown() { return _getDown; }
  static bool GetHeld() { return _getHeld; }
  static bool GetUp() { return _getUp; }
  // The touch's world point 10 units in front of the main camera.
  static Engine::Vector3 TouchPosition();
  // The touch's screen position in inches (pixels ÷ dpi).
  static Engine::Vector2 TouchPositionRaw();
  // A world point's screen position in inches; (0, 0) without a main camera.
  static Engine::Vector2 WorldPositionToPositionRaw(Engine::Vector3 worldPosition);
  // Whether a UI kit button (passing the contact filter) is under the touch.
  static bool OverUI();
  static void LockInput(bool shouldLock, float fallbackTime);
  static bool InputLocked() { return _lockButtonInput; }

  static UIKitInputManager* Main() { return _main; }
  // A button going away leaves the pressed list.
  static void ForgetButton(const UIKitGameButton* button);
  const std::vector<UIKitGameButton*>& pressedObjects() const { return _pressedObjects; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static Engine::Camera* LiveCamera();
  static bool PopupUp(const std::function<bool()>& seam) { return seam && seam(); }
  // The first touch still down (or the mouse button), remembered in _activeTouch.
  static bool ReadTouch();
  void DuringSdkPopup();
  void PressButtons();
  void ReleaseButtons();
  // UI kit buttons under the touch, topmost first, at most HitboxAllocSize colliders.
  std::vector<UIKitGameButton*> ButtonsUnderTouch();
  Engine::Routine LockFallback(float seconds);

  static inline UIKitInputManager* _main = nullptr;
  static inline bool _getDown = false;
  static inline bool _getHeld = false;
  static inline bool _getUp = false;
  static inline Engine::Touch _activeTouch{};
  static inline bool _lockButtonInput = false;

  std::array<Engine::BoxCollider2D*, HitboxAllocSize> _hitboxAlloc{};
  std::vector<UIKitGameButton*> _pressedObjects;
  Engine::RoutineHandle _lockRoutine;
};

}  // namespace QV::UIKit
