#include "zub-uikit/Input/UIKitInputManager.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "zub-uikit/Input/UIKitGameButton.h"

namespace QV::UIKit {

namespace {
constexpr float kTouchDepth = 10;  // how far in front of the camera a touch lies in the world

bool Ended(const Engine::Touch& t) {
  return t.phase == Engine::TouchPhase::Ended || t.phase == Engine::TouchPhase::Canceled;
}

}  // namespace

Engine::Camera* UIKitInputManager::LiveCamera() {
  // Asked anew each time: a camera kept from creation may have gone with its scene.
  return Engine::Camera::main();
}

void UIKitInputManager::Awake() {
  _main = this;
  isPC = false;
  _getDown = _getHeld = _getUp = false;
  _lockButtonInput = false;
}

void UIKitInputManager::OnDestroy() {
  if (_main != this) return;
  _main = nullptr;
  _getDown = _getHeld = _getUp = false;
  _lockButtonInput = false;  // nobody is left to run its fallback
}

bool UIKitInputManager::ReadTouch() {
  if (isPC) {
    // A press and release within one frame still counts as down for that frame.
    const bool down = Engine::Input::GetMouseButton(0) || Engine::Input::GetMouseButtonDown(0);
    if (down || Engine::Input::GetMouseButtonUp(0)) {
      _activeTouch.fingerId = Engine::Input::kMouseFingerId;
      _activeTouch.position = Engine::Input::mousePosition();
    }
    return down;
  }
  for (const Engine::Touch& t : Engine::Input::touches()) {
    if (Ended(t)) continue;
    _activeTouch = t;
    return true;
  }
  // Nothing down: take the lifted touch's last point, so a release is tested where it happened.
  for (const Engine::Touch& t : Engine::Input::touches())
    if (t.fingerId == _activeTouch.fingerId) _activeTouch = t;
  return false;
}

void UIKitInputManager::Update() {
  if (PopupUp(SdkPopupOpen)) {
    DuringSdkPopup();
    return;
  }
  if (_getHeld) {
    _getDown = false;
    if (ReadTouch()) return;
    _getHeld = false;
    _getUp = true;
    if (!PopupUp(UiKitPopupOpen)) ReleaseButtons();
    return;
  }
  _getUp = false;
  if (!ReadTouch()) return;
  _getDown = true;
  _getHeld = true;
  if (!PopupUp(UiKitPopupOpen)) PressButtons();
}

void UIKitInputManager::DuringSdkPopup() {
  _getUp = _getHeld;
  _getHeld = false;
  _getDown = false;
  // Let go first, so no button stays puffed in under the popup.
  std::vector<UIKitGameButton*> pressed;
  pressed.swap(_pressedObjects);
  for (UIKitGameButton* b : pressed) b->LetGo();
}

std::vector<UIKitGameButton*> UIKitInputManager::ButtonsUnderTouch() {
  const Engine::Vector3 world = TouchPosition();
  _hitboxAlloc.fill(nullptr);
  size_t found = 0;
  for (Engine::BoxCollider2D* c : Engine::Physics2D::OverlapPointAll(scene(), {world.x, world.y})) {
    if (found == _hitboxAlloc.size()) break;
    if (!buttonContactFilter || buttonContactFilter(*c)) _hitboxAlloc[found++] = c;
  }
  std::vector<UIKitGameButton*> buttons;
  for (size_t i = 0; i < found; ++i)
    if (auto* b = _hitboxAlloc[i]->gameObject().GetComponent<UIKitGameButton>();
        b && std::find(buttons.begin(), buttons.end(), b) == buttons.end())
      buttons.push_back(b);
  return buttons;
}

void UIKitInputManager::PressButtons() {
  _pressedObjects.clear();
  for (UIKitGameButton* b : ButtonsUnderTouch()) {
    b->PushDownButton();
    _pressedObjects.push_back(b);
  }
}

void UIKitInputManager::ReleaseButtons() {
  // Taken out first: a press action may open a popup or press again.
  std::vector<UIKitGameButton*> pressed;
  pressed.swap(_pressedObjects);
  for (UIKitGameButton* b : pressed) b->LetGo();
  if (_lockButtonInput) return;
  for (UIKitGameButton* b : ButtonsUnderTouch())
    if (std::find(pressed.begin(), pressed.end(), b) != pressed.end()) b->CompleteButtonPress();
}

void UIKitInputManager::ForgetButton(const UIKitGameButton* button) {
  if (!_main) return;
  auto& list = _main->_pressedObjects;
  list.erase(std::remove(list.begin(), list.end(), button), list.end());
}

Engine::Vector3 UIKitInputManager::TouchPosition() {
  Engine::Vector3 screen(_activeTouch.position);
  screen.z = kTouchDepth;
  Engine::Camera* camera = LiveCamera();
  return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

Engine::Vector2 UIKitInputManager::TouchPositionRaw() { return _activeTouch.position / Engine::Screen::dpi(); }

Engine::Vector2 UIKitInputManager::WorldPositionToPositionRaw(Engine::Vector3 worldPosition) {
  Engine::Camera* camera = LiveCamera();
  if (!camera) return {};
  const Engine::Vector3 screen = camera->WorldToScreenPoint(worldPosition);
  return Engine::Vector2(screen.x, screen.y) / Engine::Screen::dpi();
}

bool UIKitInputManager::OverUI() { return _main && !_main->ButtonsUnderTouch().empty(); }

void UIKitInputManager::LockInput(bool shouldLock, float fallbackTime) {
  _lockButtonInput = shouldLock;
  if (!_main) {
    if (shouldLock) Engine::Log::Warning("[UIKitInputManager] - input locked with no manager to lift the lock");
    return;
  }
  // Only the newest lock's timer may lift it.
  if (_main->_lockRoutine) _main->StopCoroutine(_main->_lockRoutine);
  _main->_lockRoutine = {};
  if (shouldLock) _main->_lockRoutine = _main->StartCoroutine(_main->LockFallback(fallbackTime));
}

Engine::Routine UIKitInputManager::LockFallback(float seconds) {
  co_await Engine::WaitForSeconds(seconds);
  _lockButtonInput = false;
}

}  // namespace QV::UIKit
