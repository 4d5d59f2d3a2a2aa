// The scenario runner's dialog commands (button, type, swipe, hold, show, the dialog waits)
// and the state of the popups, the service dialogs and the legal record in the dump. Every
// press goes through the real input path at a screen point, as a player's finger would.
#include <algorithm>
#include <cmath>

#include "app/ScenarioRunner.h"
#include "engine/input/TextInputField.h"
#include "engine/scene/Time.h"
#include "engine/ui/UIRect.h"
#include "services/Local/ServiceDialog.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupLayer.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace App {

namespace {

using ZUB::Popups::PopupManager;

constexpr int kSwipeSteps = 6;  // moves between the press and the release

// The popup's input field's rectangle, when the popup on screen shows the field.
Engine::UI::UIRect* PopupInputRect() {
  PopupManager* manager = PopupManager::Main();
  // The tests run from the manager down to its display, each guarding the next dereference; a
  // popup that does not include the field ends the search before the display is looked at.
  if (!manager || !manager->Showing() || !manager->Showing()->IncludeInputField || !manager->display) return nullptr;
  Engine::UI::UIRect* rect = manager->display->inputFieldRect;
  // An inactive field counts as absent, so TypeText does not tap a place where nothing is drawn.
  return rect && rect->gameObject().activeInHierarchy() ? rect : nullptr;
}

}  // namespace

// A service dialog takes precedence: the popup is considered only when no dialog is up. The owner
// text is also the signal that something shows. An empty owner means nothing does, while a named
// owner with an empty list means it has no buttons.
std::vector<Engine::Rect> ScenarioRunner::DialogButtons(std::string& owner) const {
  if (const Services::ServiceDialog* dialog = Services::ServiceDialog::Top()) {
    owner = dialog->Kind();
    return dialog->ButtonScreenRects();
  }
  const PopupManager* manager = PopupManager::Main();
  if (manager && manager->Showing()) {
    owner = "popup \"" + manager->Showing()->name + "\"";
    return manager->ButtonScreenRects();
  }
  owner.clear();
  return {};
}

bool ScenarioRunner::PressButton(int index, std::string& note) {
  std::string owner;
  const std::vector<Engine::Rect> buttons = DialogButtons(owner);
  if (owner.empty()) {
    note = "no popup or dialog is showing";
    return false;
  }
  // Buttons are numbered from 0: with two buttons, 0 and 1 are pressed, while 2 and -1 end in the
  // note.
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) {
    note = "the " + owner + " has no button " + std::to_string(index) + " (it has " + std::to_string(buttons.size()) + ")";
    return false;
  }
  PressScreen(buttons[static_cast<size_t>(index)].center());
  Release();
  return true;
}

// Works in three steps: tap the field to focus it, confirm that the focus landed there, then feed
// the text and run one frame before the next command.
bool ScenarioRunner::TypeText(const std::string& text, std::string& note) {
  Engine::UI::UIRect* rect = PopupInputRect();
  if (!rect) {
    note = PopupManager::Main() && PopupManager::Main()->Showing() ? "the popup has no input field" : "no popup is showing";
    return false;
  }
  PressScreen(rect->ScreenRect().center());
  Release();
  const Engine::TextInputField* field = Engine::TextInputField::focused();
  // FeedText names no field, so without this test the text could go to another focused field or to
  // none.
  if (!field || field != PopupManager::Main()->display->inputField) {
    note = "the popup's input field did not take the tap";
    return false;
  }
  Engine::TextInputField::FeedText(text);
  Frame();
  return true;
}

bool ScenarioRunner::Swipe(Engine::Vector2 direction, const std::string& area, std::string& note) {
  const std::optional<Engine::Rect> rect = ZUB::Popups::PopupLayerArea(area);
  if (!rect) {
    note = "the popup layer has no '" + area + "' code area";
    return false;
  }
  // From one side of the area to the other, through its centre.
  const Engine::Vector2 reach(direction.x * rect->width * 0.3f, direction.y * rect->height * 0.3f);
  // Reach is 0.3 of the area's size, so the stroke covers 0.6 of it, centred. For an area 200 wide
  // with its centre at x = 100 and direction (1, 0), reach is 60: the press lands at 40 and the
  // six moves go to 60, 80, 100, 120, 140 and 160.
  const Engine::Vector2 from = rect->center() - reach;
  PressScreen(from);
  for (int i = 1; i <= kSwipeSteps; ++i) MoveScreen(from + reach * (2.0f * float(i) / kSwipeSteps));
  Release();
  return true;
}

// Holds by moving the pointer to the place where it already is, which keeps the press down while
// frames pass. With zero seconds no move is made and the press is a plain tap. A quit ends the
// hold early, but the pointer is still released and the result is still true.
bool ScenarioRunner::Hold(const std::string& area, float seconds, std::string& note) {
  const std::optional<Engine::Rect> rect = ZUB::Popups::PopupLayerArea(area);
  if (!rect) {
    note = "the popup layer has no '" + area + "' area";
    return false;
  }
  PressScreen(rect->center());
  // Frame time, as the waits: the same script holds the same frames on any machine.
  const double start = Engine::Time::unscaledTime();
  while (!_quit && Engine::Time::unscaledTime() - start < seconds) MoveScreen(_pointer);
  Release();
  return true;
}

// Any name other than "legal" and "rate" opens the support popup. One frame runs after the
// request, before the next command looks at the screen.
void ScenarioRunner::Show(const std::string& what) {
  if (what == "legal") ZUB::Helpers::ZUBLegal::Shared().ShowLegalDialog();
  else if (what == "rate") ZUB::Helpers::ZUBRateAndReview::Shared().RequestAppRateFromPerson();
  else ZUB::Popups::ShowSupportPopup();
  Frame();
}

// A kind not listed here does nothing and returns true, so the caller must handle the other kinds
// itself. The key field holds the text for Type but the area's name for Swipe and Hold.
bool ScenarioRunner::DialogCommand(const ScenarioCommand& c, std::string& note) {
  using K = ScenarioCommand::Kind;
  switch (c.kind) {
    case K::Button: return PressButton(c.button, note);
    case K::Type: return TypeText(c.key, note);
    case K::Swipe: return Swipe({c.x, c.y}, c.key, note);
    case K::Hold: return Hold(c.key, c.seconds, note);
    default: return true;
  }
}

// "popup" asks the manager what it is showing, while "no-popup" reads the static InPopup flag.
// They have separate sources, so neither should be rewritten as the negation of the other.
bool ScenarioRunner::DialogHolds(const std::string& what) {
  const PopupManager* manager = PopupManager::Main();
  if (what == "popup") return manager && manager->Showing();
  if (what == "no-popup") return !PopupManager::InPopup;
  if (what == "dialog") return Services::ServiceDialog::Showing();
  return !Services::ServiceDialog::Showing();  // "no-dialog"
}

// The top-level keys are present in every dump. With nothing on screen, "showing" and "dialog" are
// null, the title and input are empty strings and the button list is an empty array.
nlohmann::ordered_json ScenarioRunner::DialogsState() const {
  nlohmann::ordered_json popup;
  popup["inPopup"] = PopupManager::InPopup;
  const PopupManager* manager = PopupManager::Main();
  const ZUB::Popups::PopupPtr showing = manager ? manager->Showing() : nullptr;
  popup["showing"] = showing ? nlohmann::ordered_json(showing->name) : nlohmann::ordered_json();
  popup["title"] = showing ? showing->Title : "";
  auto buttons = nlohmann::ordered_json::array();
  if (showing)
    for (const auto& button : showing->Buttons) buttons.push_back(button.ButtonText);
  popup["buttons"] = buttons;
  popup["input"] = showing ? PopupManager::GetInputField() : "";
  nlohmann::ordered_json out;
  out["popup"] = popup;
  const Services::ServiceDialog* dialog = Services::ServiceDialog::Top();
  out["dialog"] = dialog ? nlohmann::ordered_json(dialog->Kind()) : nlohmann::ordered_json();
  nlohmann::ordered_json legal;
  // Without a legal helper the object gets no members and is dumped as null, which differs from a
  // record whose values are unset.
  if (ZUB::Helpers::ZUBLegal::HasShared()) {
    const auto& data = ZUB::Helpers::ZUBLegal::Shared().Data;
    legal["geo"] = data.cDeviceGeoForConsent;
    legal["gdprApplies"] = data.cGDPRAppliesString;
    legal["termsRequired"] = data.cTermsAndPrivacyAcceptanceRequired;
    legal["termsAccepted"] = data.cTermsAndPrivacyAccepted;
    legal["consentRecorded"] = data.cGDPRResponseRecorded;
    legal["doNotSell"] = data.doNotSell;
  }
  out["legal"] = legal;
  return out;
}

}  // namespace App
