/*
 * Gives feedback for a press and runs its actions; the input manager calls PushDownButton, then
 * LetGo and, for a completed press, CompleteButtonPress.
 */
#include "zub-uikit/Input/UIKitGameButton.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundManager.h"
#include "zub-uikit/Input/UIKitInputManager.h"

namespace QV::UIKit {

// The input manager keeps raw pointers to pressed buttons, so a destroyed one must be removed
// before the list is next used.
void UIKitGameButton::OnDestroy() { UIKitInputManager::ForgetButton(this); }

Engine::BoxCollider2D* UIKitGameButton::Collider() {
  // Looked up each time: a collider removed on its own must not be left dangling here.
  return gameObject().GetComponent<Engine::BoxCollider2D>();
}

void UIKitGameButton::PushDownButton() {
  if (IsActive && useAnimation && uiKitPuffer) uiKitPuffer->PuffIn();
}

void UIKitGameButton::LetGo() {
  if (IsActive && useAnimation && uiKitPuffer) uiKitPuffer->PuffOut();
}

void UIKitGameButton::CompleteButtonPress() {
  if (!IsActive) return;
  for (const auto& action : pressButton) {
    // Calling an empty std::function would throw, so unset entries are skipped without a log.
    if (!action) continue;
    try {
      action();
    } catch (const std::exception& e) {
      Engine::Log::Error("[UIKitGameButton] - a press action of " + gameObject().name() + " failed: " + e.what());
    }
  }
  // Reached even when an action threw a std::exception, as the catch sits inside the loop.
  if (useSound) SoundManager::PlayButtonSound();
  if (useHaptic) Haptics::PlayHaptic(HapticType::Medium);
}

}  // namespace QV::UIKit
