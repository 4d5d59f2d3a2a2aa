/*
 * Keeps one popup record current and moves it through showing, closing and hidden. Showing a popup
 * fills the display and starts the panel routine, hiding starts the same routine the other way,
 * and both end in FinishPanel, which sets the exact end state. A button press runs in a fixed
 * order: function calls, new popup, link, feedback, then the decision whether to close. InPopup
 * and _closing together tell whether the popup still takes presses, and InitializeSingleton must
 * run before the static calls can reach a manager.
 */
#include "zub-sdk/Popups/PopupManager.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Popups/PopupCodeButton.h"
#include "zub-sdk/Popups/PopupDisplay.h"

namespace ZUB::Popups {

namespace {

// Handlers added during the run wait for the next one, and a handler removed during it is still
// called this time.
void Run(const std::vector<std::function<void()>>& handlers) {
  const auto copy = handlers;  // a handler may change the list
  for (const auto& handler : copy)
    if (handler) handler();
}

void SetActive(const Engine::Component* c, bool active) {
  if (c && c->gameObject().activeSelf() != active) c->gameObject().SetActive(active);
}

}  // namespace

PopupManager::~PopupManager() {
  if (_main == this) _main = nullptr;
}

void PopupManager::Awake() {}

void PopupManager::OnDestroy() {
  if (_main == this) {
    _main = nullptr;
    InPopup = false;
  }
}

// A manager that is already set is kept. Otherwise the search takes the first live one it meets,
// since the `!_main` test skips the rest.
void PopupManager::InitializeSingleton() {
  if (!_main) {
    Engine::Scene* scene = Engine::Scene::Current();
    if (scene) {
      scene->ForEachObject([](Engine::GameObject& object) {
        if (!_main && !object.destroyed()) _main = object.GetComponent<PopupManager>();
      });
    }
    if (!_main) {
      Engine::Log::Warning("[PopupManager] - no popup manager in the scene: SDK popups are not shown");
      InPopup = false;
      return;
    }
  }
  if (_main->display) _main->display->InitializeDisplay();
  InPopup = false;
}

void PopupManager::ShowPopup(PopupPtr popup) {
  if (!popup) {
    Engine::Log::Warning("[PopupManager] - ShowPopup without a popup: ignored");
    return;
  }
  ZUB_LOGC("Showing popup " + popup->name);
  // This changes the shared record itself, so the flag stays set for later shows. It has to come
  // before the display lays the popup out: 11 buttons force two per row, 10 leave the designer's
  // choice.
  if (popup->Buttons.size() > 10) popup->Include2ButtonsPerRow = true;
  InPopup = true;
  _closing = false;
  ++_shows;
  currentPopup = popup;
  ShowParts(true);
  if (display) display->ShowPopup(popup);
  // The old routine must stop first, or an unfinished closing animation would keep writing the
  // scale and colour and finally clear InPopup under the new popup.
  StopCoroutine(_displayPanelRoutine);
  _displayPanelRoutine = StartCoroutine(DisplayPanel(true));
  if (!_displayPanelRoutine) FinishPanel(true);  // the manager is not live: no animation
  Run(OnPopupOpen);
}

// _closing makes Showing() return nullptr at once, so further presses are ignored, while InPopup
// stays true until FinishPanel(false). The close handlers therefore don't wait for the animation
// to end.
void PopupManager::HidePopup() {
  ZUB_LOGC("Hiding popup ");
  _closing = true;
  StopCoroutine(_displayPanelRoutine);
  _displayPanelRoutine = StartCoroutine(DisplayPanel(false));
  if (!_displayPanelRoutine) FinishPanel(false);
  Run(OnPopupClose);
}

void PopupManager::FinishPanel(bool show) {
  if (display) display->transform().SetLocalScale(show ? Engine::Vector3{1, 1, 1} : Engine::Vector3{0, 0, 1});
  if (bgPanel) {
    bgPanel->color = show ? targetPanelColor : SetAlpha(targetPanelColor, 0);
    bgPanel->SetEnabled(show);
  }
  ShowParts(show);
  InPopup = show;
  if (!show) _closing = false;
}

void PopupManager::ShowParts(bool show) {
  // A display on the manager's own object stays active: switching it off would stop the
  // manager and its animation.
  if (display && &display->gameObject() != &gameObject()) SetActive(display, show);
  SetActive(codeButtonInternal, show);
  SetActive(codeButtonPublic, show);
}

Engine::Routine PopupManager::DisplayPanel(bool show) {
  if (bgPanel) bgPanel->SetEnabled(true);
  ShowParts(show);
  // Starting from the present scale and colour keeps an interrupted animation from jumping:
  // reopened at scale 0.4, a curve value of 0.5 gives 0.4 + (1 - 0.4) * 0.5 = 0.7.
  const Engine::Vector3 fromScale = display ? display->transform().localScale() : Engine::Vector3{0, 0, 1};
  const Engine::Color fromColor = bgPanel ? bgPanel->color : SetAlpha(targetPanelColor, 0);
  const float toScale = show ? 1.0f : 0.0f;
  const Engine::Color toColor = show ? targetPanelColor : SetAlpha(targetPanelColor, 0);
  const Engine::AnimationCurve curve = show ? animateInCurve : animateOutCurve;
  // Real time: the dialogs animate while the game's time is paused.
  for (float t = 0; t < 1 && animateDuration > 0; t += Engine::Time::unscaledDeltaTime() / animateDuration) {
    // With a duration of 0.25 s and frames of 0.05 s, t grows by 0.2 a frame. The curve is not
    // evaluated at or beyond 1, so FinishPanel supplies the exact end; a duration of 0 or less
    // goes straight there.
    const float k = curve.Evaluate(t);
    if (display) {
      const auto at = [&](float from) { return from + (toScale - from) * k; };
      display->transform().SetLocalScale({at(fromScale.x), at(fromScale.y), at(fromScale.z)});
    }
    if (bgPanel) bgPanel->color = Engine::Color::Lerp(fromColor, toColor, k);
    co_await Engine::NextFrame{};
  }
  FinishPanel(show);
}

PopupPtr PopupManager::Showing() const { return InPopup && !_closing ? currentPopup : nullptr; }

std::vector<Engine::Rect> PopupManager::ButtonScreenRects() const {
  if (!Showing() || !display) return {};
  return display->ButtonScreenRects();
}

void PopupManager::ClickPopupButton(int buttonIndex) {
  // Holding the pointer keeps the record alive even if an event replaces currentPopup, and allows
  // the comparison with it further down.
  const PopupPtr pressed = Showing();
  if (!pressed) {
    Engine::Log::Warning("[PopupManager] - button " + std::to_string(buttonIndex) + " pressed with no popup up: ignored");
    return;
  }
  if (buttonIndex < 0 || static_cast<std::size_t>(buttonIndex) >= pressed->Buttons.size()) {
    Engine::Log::Warning("[PopupManager] - popup " + pressed->name + " has no button " + std::to_string(buttonIndex) +
                         ": ignored");
    return;
  }
  // A copy: an event may change or replace the popup record.
  const PopupButtonData button = pressed->Buttons[static_cast<std::size_t>(buttonIndex)];
  // Taken before the events run, because they may show a popup themselves.
  const unsigned showsBefore = _shows;
  for (const Helpers::ZUBFunctionCall& call : button.Events)
    if (call.isEnabled) Helpers::ZUBFunctionCaller::CallMethod(call, buttonIndex);
  // A button marked this way without a target still keeps the current popup up.
  if (button.GoToNewPopup) {
    if (button.NewPopup)
      ShowPopup(button.NewPopup);
    else
      Engine::Log::Warning("[PopupManager] - button " + std::to_string(buttonIndex) + " of " + pressed->name +
                           " leads to no popup");
  }
  if (button.GoToUrl) Helpers::ZUBUtilities::GoToUrl(button.AndroidUrl);

  Haptics::PlayHaptic(HapticType::Medium);
  if (popupClick) popupClick->PlayNext();

  // Any show during the press counts, even of the same record (a wrong answer shows its
  // challenge again): that popup stays up.
  if (button.PersistsPopup || button.GoToNewPopup || _shows != showsBefore || currentPopup != pressed) return;
  // The internal code is tested before the public one. A press that returned above leaves both
  // swipe queues untouched, while one that gets here clears them, whether or not a code matched.
  if (codeButtonInternal && codeButtonInternal->CheckPasscode()) {
    Helpers::ZUBUtilities::ShowDevModePopup();
    ClearCodeQueues();
    return;
  }
  if (codeButtonInternal) codeButtonInternal->ClearCodeQueue();
  if (codeButtonPublic && codeButtonPublic->CheckPasscode()) {
    Helpers::ZUBUtilities::ShowPublicDevModePopup();
    ClearCodeQueues();
    return;
  }
  if (codeButtonPublic) codeButtonPublic->ClearCodeQueue();
  HidePopup();
}

void PopupManager::ClearCodeQueues() {
  if (codeButtonInternal) codeButtonInternal->ClearCodeQueue();
  if (codeButtonPublic) codeButtonPublic->ClearCodeQueue();
}

void PopupManager::TryCopyDescription() {
  if (currentPopup && currentPopup->DescriptionCopyable) Engine::AppInfo::SetClipboard(currentPopup->Description);
}

std::string PopupManager::GetInputField() {
  return _main && _main->display ? _main->display->InputString() : std::string();
}

void PopupManager::SelectInputField() {
  Haptics::PlayHaptic(HapticType::Medium);
  if (popupClick) popupClick->PlayNext();
}

void PopupManager::OverrideDescription(const std::string& desc) {
  if (display) display->OverrideDescription(desc);
}

}  // namespace ZUB::Popups
