#include "app/DialogScene.h"

#include "engine/ui/EventSystem.h"
#include "game/InputManager.h"
#include "services/Ads/AdScreen.h"
#include "services/Local/ServiceDialog.h"
#include "zub-sdk/Popups/PopupLayer.h"
#include "zub-sdk/Popups/PopupManager.h"
#include "zub-uikit/Input/UIKitInputManager.h"

namespace App {

void BuildDialogLayer(Engine::Scene& scene) {
  if (!scene.FindAnywhere("EventSystem")) scene.CreateGameObject("EventSystem").AddComponent<Engine::UI::EventSystem>();
  if (!scene.FindAnywhere("PopupLayer")) ZUB::Popups::BuildPopupLayer(scene);
  // The game and the UI kit keep their hands off every press while something covers them.
  InputManager::InPopup = GameInputBlocked;
  QV::UIKit::UIKitInputManager::SdkPopupOpen = SomethingCoversGame;
}

std::string WaitingForPlayer() {
  if (const Services::ServiceDialog* dialog = Services::ServiceDialog::Top())
    return "service dialog \"" + dialog->Kind() + "\"";
  const ZUB::Popups::PopupManager* manager = ZUB::Popups::PopupManager::Main();
  const ZUB::Popups::PopupPtr popup = manager ? manager->Showing() : nullptr;
  if (!popup) return "";
  std::string waiting = "popup \"" + popup->name + "\"";
  if (!popup->Buttons.empty()) waiting += " (its first button: \"" + popup->Buttons.front().ButtonText + "\")";
  return waiting;
}

bool SomethingCoversGame() {
  return ZUB::Popups::PopupManager::InPopup || Services::ServiceDialog::Showing() || Services::AdScreen::Showing();
}

bool GameInputBlocked() {
  const Engine::UI::EventSystem* events = Engine::UI::EventSystem::current();
  return SomethingCoversGame() || (events && events->PressTaken());
}

}  // namespace App
