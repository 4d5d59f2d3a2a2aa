/*
 * Turns mouse or first-touch state into press queries and a world position. The press queries
 * check Blocked first, then read the mouse button or the touch phase according to the static isPC,
 * which Awake copies from the component. The last touch is kept in activeTouch, so a position is
 * still available after the finger lifts.
 */
#include "game/InputManager.h"

void InputManager::Awake() {
  cam = Engine::Camera::main();
  isPC = _isPC;
}

void InputManager::OnDestroy() {
  if (cam == Engine::Camera::main()) cam = nullptr;
}

const Engine::Touch& InputManager::CurrentTouch() {
  if (Engine::Input::touchCount() > 0) activeTouch = Engine::Input::GetTouch(0);
  return activeTouch;
}

bool InputManager::GetDown() {
  if (Blocked()) return false;
  if (isPC) return Engine::Input::GetMouseButtonDown(0);
  if (Engine::Input::touchCount() == 0) return false;
  return CurrentTouch().phase == Engine::TouchPhase::Began;
}

bool InputManager::GetHeld() {
  if (Blocked()) return false;
  if (isPC) return Engine::Input::GetMouseButton(0);
  auto phase = CurrentTouch().phase;
  // The count check matters because the remembered touch may still say Moved when no finger is
  // down.
  return Engine::Input::touchCount() > 0 &&
         (phase == Engine::TouchPhase::Stationary || phase == Engine::TouchPhase::Moved);
}

bool InputManager::GetUp() {
  if (Blocked()) return false;
  if (isPC) return Engine::Input::GetMouseButtonUp(0);
  if (Engine::Input::touchCount() == 0) return false;
  auto phase = CurrentTouch().phase;
  return phase == Engine::TouchPhase::Ended || phase == Engine::TouchPhase::Canceled;
}

Engine::Vector2 InputManager::TouchPosition() {
  // The live main camera: the one stored at creation may have gone with its scene.
  Engine::Camera* camera = Engine::Camera::main();
  Engine::Vector3 screen = isPC ? Engine::Input::mousePosition() : Engine::Vector3(CurrentTouch().position);
  screen.z = 0;
  // With no main camera the result stays in screen coordinates.
  if (!camera) return {screen.x, screen.y};
  Engine::Vector3 world = camera->ScreenToWorldPoint(screen);
  return {world.x, world.y};
}
