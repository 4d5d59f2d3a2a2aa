#pragma once
// Asks the player for a store rating in two steps: an English pre-prompt of the SDK's own
// ("Enjoying <app>?" with No and Yes), then, after a Yes, the platform's in-app review dialog.
// Non-English players skip the pre-prompt. Records per app version when each step was shown
// or answered and reports every step to analytics. The game never calls it during play.
// Main thread only; the review service's answers arrive on the main thread.
// Depends on: services (in-app review), ZUBSave, ZUBAnalytics, Specials, ZUBUtilities,
// PopupManager, ZUBDebug.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "services/Review/InAppReview.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Helpers {

class ZUBRateAndReview : public Engine::Component {
 public:
  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBRateAndReview";

  struct PersistentData {
    std::string RatePrepLastShownInVersionCode = "0";
    std::string RatePrepLastShownInVersion = "0";
    bool RatePrepShownInAnyVersion = false;
    std::string RatePrepLastClickedYesVersionCode = "0";
    std::string RatePrepLastClickedYesVersion = "0";
    bool RatePrepYesClickedInAnyVersion = false;
    std::string RatePrepLastClickedNoVersionCode = "0";
    std::string RatePrepLastClickedNoVersion = "0";
    bool RatePrepNoClickedInAnyVersion = false;
    std::string SystemRateLastRequestedInVersionCode = "0";
    std::string SystemRateLastRequestedInVersion = "0";
    bool SystemRateRequestedInAnyVersion = false;
  };

  PersistentData Data;

  ~ZUBRateAndReview() override;
  static ZUBRateAndReview& Shared();
  static bool HasShared() { return _shared != nullptr; }

  void Init();
  void LoadData();
  void SaveData();
  void HandleOnApplicationFocusFalse();

  void RequestAppRateFromPerson();
  void RequestAppRateFromPersonYesClicked();
  void RequestAppRateFromPersonNoClicked();
  void RequestSystemRateDialog();

  // The English pre-prompt as RequestAppRateFromPerson shows it (a fresh record each call).
  static Popups::PopupPtr RatePrepPopup();

  // Whether review information is kept for the next dialog (tests read it).
  bool HasReviewInfo() const { return _reviewInfo != nullptr; }
  static void ResetProcessState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Each routine holds the manager it asked until its answer comes, so a newer request that
  // replaces _reviewManager neither drops that answer nor its events.
  Engine::Routine LoadReviewInfo(std::shared_ptr<Services::ReviewManager> manager);
  Engine::Routine ShowSystemDialog();
  // Routines need a scene object; the detached instance outside any scene has none.
  bool CanRunRoutines() const { return _shared == this; }
  void StartReviewInfoRequest();

  std::shared_ptr<Services::ReviewManager> _reviewManager;  // the latest request's
  std::shared_ptr<const Services::ReviewInfo> _reviewInfo;
  static inline ZUBRateAndReview* _shared = nullptr;
  static inline bool _isInitialized = false;
};

ZUB_JSON_RECORD(ZUBRateAndReview::PersistentData, RatePrepLastShownInVersionCode, RatePrepLastShownInVersion,
                RatePrepShownInAnyVersion, RatePrepLastClickedYesVersionCode, RatePrepLastClickedYesVersion,
                RatePrepYesClickedInAnyVersion, RatePrepLastClickedNoVersionCode, RatePrepLastClickedNoVersion,
                RatePrepNoClickedInAnyVersion, SystemRateLastRequestedInVersionCode, SystemRateLastRequestedInVersion,
                SystemRateRequestedInAnyVersion)

}  // namespace ZUB::Helpers
