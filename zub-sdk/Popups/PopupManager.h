#pragma once
// Shows the SDK's dialogs: one popup at a time over a dimmed panel, laid out by its display,
// opening and closing with a scale animation. While a popup is up (InPopup, from ShowPopup
// until the closing animation ends) the game's and the UI kit's input ignore the pointer.
// A button press runs its function calls, may open another popup or a link, plays the click
// and, unless the button keeps the popup or another popup took its place, closes it; a hidden
// swipe code entered on the code areas before the press opens a developer menu instead.
//
// There is no queue: showing a popup while another is up replaces it at once, and the
// animation restarts from the current scale.
//
// The app builds the manager's object with its display, panel and code areas (PopupLayer.h)
// before the SDK starts; the lifecycle calls InitializeSingleton.
// Main thread only.
// Depends on: Popup, PopupDisplay, PopupCodeButton, ZUBFunctionCaller, ZUBUtilities (the
// developer menus), engine UI, zub-helpers (SoundGroup, Haptics).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "zub-sdk/Popups/Popup.h"

class SoundGroup;

namespace Engine::UI {
class Image;
}

namespace ZUB::Popups {

class PopupDisplay;
class PopupCodeButton;
class PopupLibrary;

class PopupManager : public Engine::Component {
 public:
  static PopupManager* Main() { return _main; }
  // A popup is up (or still closing).
  static inline bool InPopup = false;

  PopupPtr currentPopup;  // the popup shown last (kept after it closed)

  // --- designer-set
  PopupDisplay* display = nullptr;
  Engine::UI::Image* bgPanel = nullptr;
  float animateDuration = 0.25f;
  Engine::AnimationCurve animateInCurve, animateOutCurve;
  Engine::Color targetPanelColor = Engine::Color(0, 0, 0, 0.6f);
  std::shared_ptr<SoundGroup> popupClick;
  PopupCodeButton* codeButtonInternal = nullptr;
  PopupCodeButton* codeButtonPublic = nullptr;
  std::vector<std::function<void()>> OnPopupOpen, OnPopupClose;
  LegalPopupHolder LegalPopups;
  // The named popup records the layer loaded; owned here so their links (a Back button) live
  // as long as the layer and are broken when it goes.
  std::shared_ptr<PopupLibrary> library;

  // Finds the scene's popup manager when Main is unset, sets Main, prepares the display;
  // InPopup = false. Logged and harmless when the scene has none.
  static void InitializeSingleton();

  void ShowPopup(PopupPtr popup);
  void HidePopup();
  // A press of button `buttonIndex` of the current popup; no popup, or an index outside its
  // buttons, is logged and ignored.
  void ClickPopupButton(int buttonIndex);
  void TryCopyDescription();
  // The text typed into the display's input field ("" without a display).
  static std::string GetInputField();
  void SelectInputField();
  void OverrideDescription(const std::string& desc);
  void SetTargetPanelColor(Engine::Color color) { targetPanelColor = color; }
  static Engine::Color SetAlpha(Engine::Color color, float a) { return Engine::Color(color.r, color.g, color.b, a); }

  // The popup on screen: the current one while InPopup and not closing; nullptr otherwise.
  PopupPtr Showing() const;
  // Screen rectangles (pixels, bottom-left origin) of the buttons on screen, in layout order
  // (the current popup's order); empty when no popup shows.
  std::vector<Engine::Rect> ButtonScreenRects() const;

  ~PopupManager() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Routine DisplayPanel(bool show);
  // The end state of the panel animation: exact scale and colour, what is active, InPopup.
  void FinishPanel(bool show);
  // The display and the code areas are active only while a popup is open.
  void ShowParts(bool show);
  void ClearCodeQueues();
  Engine::RoutineHandle _displayPanelRoutine;
  bool _closing = false;
  unsigned _shows = 0;  // ShowPopup calls so far: a press that showed any popup leaves it up
  static inline PopupManager* _main = nullptr;
};

}  // namespace ZUB::Popups
