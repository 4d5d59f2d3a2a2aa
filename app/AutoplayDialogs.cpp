// How the bot answers what comes up over the game: the SDK's popups and the outside services'
// dialogs, each pressed through the runner's input path as a player would press it.
#include "app/Autoplay.h"
#include "services/Consent/ConsentFormDialog.h"
#include "services/Local/ServiceDialog.h"
#include "services/Review/ReviewDialog.h"
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace App {

namespace {

using ZUB::Helpers::ZUBFunctionEnums;
using ZUB::Helpers::ZUBLegalZUBFunctions;
using ZUB::Popups::PopupManager;

// Bounds in frames of 1/60 s and in presses: a form that answers itself takes half a second.
constexpr int kDialogFrames = 30 * 60;
constexpr int kMaxDialogPresses = 20;

bool Covered() { return PopupManager::InPopup || Services::ServiceDialog::Showing(); }

// The first button whose events include ZUBLegal's `operation`; -1 when none has it.
int ButtonCalling(const ZUB::Popups::Popup& popup, ZUBLegalZUBFunctions operation) {
  for (size_t i = 0; i < popup.Buttons.size(); ++i)
    for (const auto& call : popup.Buttons[i].Events)
      if (call.isEnabled && call.scriptType == ZUBFunctionEnums::ZUBLegal && call.ZUBLegal == operation)
        return static_cast<int>(i);
  return -1;
}

// The first button that only closes the popup; -1 when every button does something.
int ClosingButton(const ZUB::Popups::Popup& popup) {
  for (size_t i = 0; i < popup.Buttons.size(); ++i) {
    const auto& b = popup.Buttons[i];
    if (b.Events.empty() && !b.PersistsPopup && !b.GoToNewPopup && !b.GoToUrl) return static_cast<int>(i);
  }
  return -1;
}

// The button of a service dialog the bot presses: "Accept all", "Not now", else the last one.
int DialogButton(const Services::ServiceDialog& dialog) {
  if (dynamic_cast<const Services::ConsentFormDialog*>(&dialog)) return Services::ConsentAnswer::kPurposes;
  if (dynamic_cast<const Services::ReviewDialog*>(&dialog)) return Services::ReviewDialog::kStars + 1;
  return static_cast<int>(dialog.ButtonScreenRects().size()) - 1;
}

}  // namespace

bool Autoplay::AnswerTopDialog(AutoplayReport& report) {
  std::string note;
  if (const Services::ServiceDialog* dialog = Services::ServiceDialog::Top()) {
    const bool waits = _settings.consentFormAnswersItself && dynamic_cast<const Services::ConsentFormDialog*>(dialog);
    if (waits) return _runner.Frame(), true;
    if (!_runner.PressButton(DialogButton(*dialog), note)) return Stop(report, note), false;
    ++report.dialogsAnswered;
    return true;
  }
  PopupManager* manager = PopupManager::Main();
  const ZUB::Popups::PopupPtr popup = manager ? manager->Showing() : nullptr;
  if (!popup) return _runner.Frame(), true;  // closing: its animation runs out
  int button = ButtonCalling(*popup, ZUBLegalZUBFunctions::TermsAndPrivacyContinueTapped);
  if (button < 0) button = ClosingButton(*popup);
  ++report.dialogsAnswered;
  if (button >= 0) {
    if (!_runner.PressButton(button, note)) return Stop(report, note), false;
    return true;
  }
  // Every button would act (a menu of choices): the player backs out instead.
  manager->HidePopup();
  _runner.Frame();
  return true;
}

bool Autoplay::AnswerDialogs(AutoplayReport& report) {
  const int answeredBefore = report.dialogsAnswered;
  for (int frame = 0; frame < kDialogFrames && Covered() && !_runner.quit(); ++frame) {
    if (report.dialogsAnswered - answeredBefore >= kMaxDialogPresses) break;
    if (!AnswerTopDialog(report)) return false;
  }
  if (!Covered() || _runner.quit()) return true;
  std::string owner;
  _runner.DialogButtons(owner);
  Stop(report, "a dialog would not go away (" + (owner.empty() ? std::string("a popup closing") : owner) + ")");
  return false;
}

}  // namespace App
