#include "services/Review/LocalInAppReview.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/Local/MainThreadQueue.h"
#include "services/Review/ReviewDialog.h"

namespace Services {
namespace {

constexpr const char* kTag = "[LocalInAppReview] - ";

class LocalReviewInfo final : public ReviewInfo {
 public:
  mutable bool used = false;
};

class LocalReviewManager final : public ReviewManager {
 public:
  LocalReviewManager(std::shared_ptr<ServiceJournal> journal, std::shared_ptr<const LocalReviewSettings> settings)
      : _journal(std::move(journal)), _settings(std::move(settings)) {}
  ~LocalReviewManager() override { MainThreadQueue::Cancel(this); }

  void RequestReviewFlow(
      std::function<void(std::shared_ptr<const ReviewInfo>, std::optional<std::string>)> done) override {
    const std::optional<std::string> error = _settings->requestError;
    Record("flow_requested", error ? "error: " + *error : "ok");
    MainThreadQueue::Post(this, 1, [done = std::move(done), error] {
      if (!done) return;
      if (error) return done(nullptr, error);
      done(std::make_shared<LocalReviewInfo>(), std::nullopt);
    });
  }

  void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, std::function<void(std::optional<std::string>)> done) override {
    const auto* local = dynamic_cast<const LocalReviewInfo*>(info.get());
    Engine::Scene* scene = Engine::Scene::Current();
    const std::optional<std::string> error = _settings->launchError ? _settings->launchError
                                             : !local                ? "no review information from this service"
                                             : local->used           ? "the review information was used already"
                                             : !scene                ? "no scene to show the review dialog in"
                                                                     : std::optional<std::string>();
    if (local) local->used = true;
    if (error) {
      Engine::Log::Info(kTag + std::string("LaunchReviewFlow: ") + *error);
      Record("launch_failed", *error);
      return Complete(std::move(done), error);
    }
    Record("dialog_shown", "");
    Engine::GameObject& object = scene->CreateGameObject("Review Dialog");
    object.AddComponent<ReviewDialog>(
        _settings->appName,
        // The dialog may outlive its manager (a caller makes a new one per request): the
        // close is recorded either way, the completion only while the manager is there.
        [journal = _journal, self = std::weak_ptr<LocalReviewManager*>(_self), object = &object,
         done = std::move(done)](int stars) mutable {
          if (journal) journal->Append("review", "dialog_closed", "", {}, stars > 0 ? std::to_string(stars) : "dismissed");
          object->scene().Destroy(*object);
          if (auto manager = self.lock()) (*manager)->Complete(std::move(done), std::nullopt);
        },
        _settings->autoStars, _settings->answerAfterSeconds);
  }

 private:
  void Complete(std::function<void(std::optional<std::string>)> done, std::optional<std::string> error) {
    MainThreadQueue::Post(this, 1, [done = std::move(done), error] {
      if (done) done(error);
    });
  }
  void Record(const char* kind, const std::string& value) {
    if (_journal) _journal->Append("review", kind, "", {}, value);
  }

  std::shared_ptr<ServiceJournal> _journal;
  std::shared_ptr<const LocalReviewSettings> _settings;
  std::shared_ptr<LocalReviewManager*> _self = std::make_shared<LocalReviewManager*>(this);
};

}  // namespace

std::unique_ptr<ReviewManager> LocalInAppReview::CreateManager() {
  return std::make_unique<LocalReviewManager>(_journal, _settings);
}

}  // namespace Services
