// The service and its record, the pre-prompt and the two review-service routines.
#include "zub-sdk/Helpers/ZUBRateAndReview.h"

#include <optional>
#include <utility>

#include "engine/platform/AppInfo.h"
#include "engine/scene/Time.h"
#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"

namespace ZUB::Helpers {
namespace {

// Longest time ShowSystemDialog waits for LoadReviewInfo to deliver.
constexpr float REVIEW_INFO_WAIT_SECONDS = 1.0f;

// Either check is enough. The pre-prompt's text exists only in English, so this decides whether it
// is shown.
bool IsEnglishDevice() {
  return Engine::AppInfo::languageCode() == "en" || Engine::AppInfo::systemLanguage() == "English";
}

Popups::PopupButtonData RateButton(const char* text, ZUBRateAndReviewZUBFunctions function) {
  ZUBFunctionCall call;
  call.scriptType = ZUBFunctionEnums::ZUBRateAndReview;
  call.ZUBRateAndReview = function;
  return DevPopups::CallButton(text, call);
}

// The version fields of one step: the code as decimal text, the name, and "in any version".
void StampVersion(std::string& versionCode, std::string& version, bool& inAnyVersion) {
  // The flag is only ever set here, while the two version texts are overwritten each time and so
  // describe the latest occurrence.
  versionCode = std::to_string(ZUBUtilities::GetAppBuildOrVC());
  version = ZUBUtilities::GetAppVersion();
  inAnyVersion = true;
}

// Filled by the review service's callback, read by the routine that waits for it; shared so
// that a late answer after the routine stopped lands somewhere harmless.
struct FlowAnswer {
  // Kept apart from the other fields because an answer may bring neither information nor an error,
  // and the wait must still end.
  bool arrived = false;
  std::shared_ptr<const Services::ReviewInfo> info;
  std::optional<std::string> error;
};

}  // namespace

// --- service

ZUBRateAndReview& ZUBRateAndReview::Shared() {
  return SharedOnLifecycleObject(_shared, "ZUBRateAndReview", "the record lives in memory only");
}

ZUBRateAndReview::~ZUBRateAndReview() {
  if (_shared == this) _shared = nullptr;
}

void ZUBRateAndReview::Awake() {
  // The first instance keeps the role; a later one leaves the pointer alone.
  if (!_shared) _shared = this;
}

void ZUBRateAndReview::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

// Clears only the flag. Data keeps its values until the next Init resets and reloads it.
void ZUBRateAndReview::ResetProcessState() { _isInitialized = false; }

void ZUBRateAndReview::Init() {
  if (_isInitialized) return;
  ZUB_LOGC("Init");
  // Back to defaults first, so that values from before a reset do not survive under the loaded
  // record. The flag is set last because LoadData returns early once it is set.
  Data = PersistentData{};
  LoadData();
  _isInitialized = true;
}

void ZUBRateAndReview::LoadData() {
  // After Init this does nothing, so a stray call cannot overwrite changes that are not saved yet.
  if (_isInitialized) return;
  Saving::MergeSavedRecord(SAVE_KEY, Data);
}

void ZUBRateAndReview::SaveData() { Saving::SaveRecord(SAVE_KEY, Data); }

// Called by ZUBLifecycle when focus is lost.
void ZUBRateAndReview::HandleOnApplicationFocusFalse() {
  ZUB_LOGC("HandleOnApplicationFocusFalse()");
  SaveData();
}

// --- the flow

Popups::PopupPtr ZUBRateAndReview::RatePrepPopup() {
  auto popup = std::make_shared<Popups::Popup>();
  popup->name = "RatePrep";
  // Without a configured name the title reads "Enjoying ?".
  popup->Title = "Enjoying " + Specials::Get("APP_DISP_NAME_SHORT").value_or("") + "?";
  popup->Description = "Please help support us by rating it 5 stars.";
  popup->Include2ButtonsPerRow = true;
  popup->Buttons.push_back(RateButton("No", ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonNoClicked));
  popup->Buttons.push_back(RateButton("Yes", ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonYesClicked));
  return popup;
}

// English devices get the question first, and the system dialog only after a Yes. Other devices
// skip the question and go straight to the dialog request.
void ZUBRateAndReview::RequestAppRateFromPerson() {
  ZUB_LOGC("RequestAppRateFromPerson()");
  if (!IsEnglishDevice()) {
    // Must come before the dialog request: it creates the manager and starts loading the
    // information that ShowSystemDialog waits for.
    StartReviewInfoRequest();
    RequestSystemRateDialog();
    return;
  }
  DevPopups::Show(RatePrepPopup());
  StampVersion(Data.RatePrepLastShownInVersionCode, Data.RatePrepLastShownInVersion, Data.RatePrepShownInAnyVersion);
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cRatePrepShouldShow");
  // Requested while the question is still on screen, so the information may already be there when
  // Yes is tapped.
  StartReviewInfoRequest();
}

void ZUBRateAndReview::RequestAppRateFromPersonYesClicked() {
  StampVersion(Data.RatePrepLastClickedYesVersionCode, Data.RatePrepLastClickedYesVersion,
               Data.RatePrepYesClickedInAnyVersion);
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cRateDoYouLikeYesTapped");
  RequestSystemRateDialog();
}

// Records the answer and stops there; no system dialog follows.
void ZUBRateAndReview::RequestAppRateFromPersonNoClicked() {
  StampVersion(Data.RatePrepLastClickedNoVersionCode, Data.RatePrepLastClickedNoVersion,
               Data.RatePrepNoClickedInAnyVersion);
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cRateDoYouLikeNoTapped");
}

// The stamp and the event record the request, not a dialog that appeared. Both happen even when no
// routine can run or the review information never arrives.
void ZUBRateAndReview::RequestSystemRateDialog() {
  StampVersion(Data.SystemRateLastRequestedInVersionCode, Data.SystemRateLastRequestedInVersion,
               Data.SystemRateRequestedInAnyVersion);
  SaveData();
  ZUBAnalytics::Shared().SendEvent("cRateDialogShouldShow");
  if (CanRunRoutines()) StartCoroutine(ShowSystemDialog());
}

void ZUBRateAndReview::StartReviewInfoRequest() {
  // Replaces any earlier manager. If the result is null, the member stays null and
  // ShowSystemDialog ends without launching.
  _reviewManager = Services::Review().CreateManager();
  if (!_reviewManager) {
    Engine::Log::Warning("[ZUBRateAndReview] - the review service made no manager");
    return;
  }
  if (CanRunRoutines()) StartCoroutine(LoadReviewInfo(_reviewManager));
}

// Taken by value, so the routine holds its own share of the manager while it waits, even if a
// newer request replaces the member.
Engine::Routine ZUBRateAndReview::LoadReviewInfo(std::shared_ptr<Services::ReviewManager> manager) {
  auto answer = std::make_shared<FlowAnswer>();
  // The callback captures only the shared answer and not this object, so it can run after the
  // component is gone.
  manager->RequestReviewFlow(
      [answer](std::shared_ptr<const Services::ReviewInfo> info, std::optional<std::string> error) {
        answer->arrived = true;
        answer->info = std::move(info);
        answer->error = std::move(error);
      });
  Engine::WaitUntil arrived([answer] { return answer->arrived; });
  co_await std::move(arrived);
  if (answer->error || !answer->info) {
    ZUB_LOGC("RequestReviewFlow error: " + answer->error.value_or("no review information"));
    ZUBAnalytics::Shared().SendEvent("cRateDialogReqError");
    co_return;
  }
  // Hands the result to ShowSystemDialog. If it arrives after that routine gave up, it stays here
  // for the next dialog request.
  _reviewInfo = std::move(answer->info);
}

Engine::Routine ZUBRateAndReview::ShowSystemDialog() {
  float waited = 0;
  // Polls once per frame and stops as soon as the information is there. With frames of 0.25
  // seconds it gives up after four.
  while (waited < REVIEW_INFO_WAIT_SECONDS && !_reviewInfo) {
    co_await Engine::NextFrame{};
    waited += Engine::Time::deltaTime();
  }
  // A timeout or a missing manager ends quietly, with no error event from this routine.
  if (!_reviewInfo || !_reviewManager) co_return;
  // Taken at launch, not after it: the information serves one flow, even if Yes comes twice.
  std::shared_ptr<const Services::ReviewInfo> info = std::exchange(_reviewInfo, nullptr);
  // A local share keeps this manager alive until the flow finishes, even if StartReviewInfoRequest
  // swaps the member meanwhile.
  const std::shared_ptr<Services::ReviewManager> manager = _reviewManager;
  auto answer = std::make_shared<FlowAnswer>();
  manager->LaunchReviewFlow(std::move(info), [answer](std::optional<std::string> error) {
    answer->arrived = true;
    answer->error = std::move(error);
  });
  Engine::WaitUntil finished([answer] { return answer->arrived; });
  co_await std::move(finished);
  // Only a reported error sends an event; a flow that finishes without one leaves no further
  // record here.
  if (answer->error) {
    ZUB_LOGC("LaunchReviewFlow error: " + *answer->error);
    ZUBAnalytics::Shared().SendEvent("cRateDialogShowError");
  }
}

}  // namespace ZUB::Helpers
