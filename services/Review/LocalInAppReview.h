#pragma once
// The in-app review service on this machine. RequestReviewFlow answers a frame later with
// review information (or the injected error). LaunchReviewFlow shows a ReviewDialog in the
// current scene and completes a frame after it closes, whatever the player chose and whether
// or not the manager that launched it is still there; an injected launch error completes with
// that error and shows nothing. The information is used once: a second launch with it,
// information of another service, or none, is an error.
// Journal records (service "review"): "flow_requested", "dialog_shown", "dialog_closed" (its
// value the stars, or "dismissed"), "launch_failed".
// Main thread only.
// Depends on: InAppReview, ReviewDialog, ServiceJournal, MainThreadQueue, engine Scene and Log.
#include <memory>
#include <optional>
#include <string>

#include "services/Journal/ServiceJournal.h"
#include "services/Review/InAppReview.h"

namespace Services {

struct LocalReviewSettings {
  std::string appName = "Block Puzzle";    // the dialog's title
  std::optional<std::string> requestError;  // every RequestReviewFlow fails with it
  std::optional<std::string> launchError;   // every LaunchReviewFlow fails with it
  // Set: the dialog answers itself (stars 1-5, or 0 for "Not now") after answerAfterSeconds.
  std::optional<int> autoStars;
  double answerAfterSeconds = 0.5;
};

class LocalInAppReview final : public InAppReview {
 public:
  LocalInAppReview(std::shared_ptr<ServiceJournal> journal, LocalReviewSettings settings)
      : _journal(std::move(journal)), _settings(std::make_shared<LocalReviewSettings>(std::move(settings))) {}
  ~LocalInAppReview() override;  // the answers still pending go with the service
  std::unique_ptr<ReviewManager> CreateManager() override;

 private:
  std::shared_ptr<ServiceJournal> _journal;
  std::shared_ptr<const LocalReviewSettings> _settings;
  // The queue key of every manager's answers: dropping a manager does not cancel them.
  std::shared_ptr<const int> _tasks = std::make_shared<const int>(0);
};

}  // namespace Services
