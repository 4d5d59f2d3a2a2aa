/*
 * Serves review requests locally: a manager records each step in the journal and answers through
 * callbacks posted to the main-thread queue. A successful launch creates a scene object carrying a
 * ReviewDialog, whose closing callback records the result, destroys that object and posts the
 * completion. Managers share the service's journal, settings and `_tasks` pointer, whose address
 * is the key under which answers are queued and later cancelled.
 */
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
  // Mutable because callers hold the information as pointer-to-const, yet a launch has to mark it.
  mutable bool used = false;
};

using Done = std::function<void(std::optional<std::string>)>;

// A frame later, under the service's key: a real client's tasks complete whatever becomes of
// the manager that started them.
void Complete(const void* tasks, Done done, std::optional<std::string> error) {
  MainThreadQueue::Post(tasks, 1, [done = std::move(done), error] {
    if (done) done(error);
  });
}

class LocalReviewManager final : public ReviewManager {
 public:
  LocalReviewManager(std::shared_ptr<ServiceJournal> journal, std::shared_ptr<const LocalReviewSettings> settings,
                     std::shared_ptr<const int> tasks)
      : _journal(std::move(journal)), _settings(std::move(settings)), _tasks(std::move(tasks)) {}

  void RequestReviewFlow(
      std::function<void(std::shared_ptr<const ReviewInfo>, std::optional<std::string>)> done) override {
    const std::optional<std::string> error = _settings->requestError;
    Record("flow_requested", error ? "error: " + *error : "ok");
    // The closure captures `done` and `error` but not `this`, so it can run after the manager is
    // gone.
    MainThreadQueue::Post(_tasks.get(), 1, [done = std::move(done), error] {
      if (!done) return;
      if (error) return done(nullptr, error);
      done(std::make_shared<LocalReviewInfo>(), std::nullopt);
    });
  }

  void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, std::function<void(std::optional<std::string>)> done) override {
    // The cast gives null both for a null `info` and for another implementation's, so the two
    // share one error below.
    const auto* local = dynamic_cast<const LocalReviewInfo*>(info.get());
    Engine::Scene* scene = Engine::Scene::Current();
    // The first match wins: an injected error hides the others, and `local` is tested for null
    // before `local->used` is read.
    const std::optional<std::string> error = _settings->launchError ? _settings->launchError
                                             : !local                ? "no review information from this service"
                                             : local->used           ? "the review information was used already"
                                             : !scene                ? "no scene to show the review dialog in"
                                                                     : std::optional<std::string>();
    // Set only after the check above has read it, but before the error return: a launch that fails
    // for want of a scene still uses the information up.
    if (local) local->used = true;
    if (error) {
      Engine::Log::Info(kTag + std::string("LaunchReviewFlow: ") + *error);
      Record("launch_failed", *error);
      return Complete(_tasks.get(), std::move(done), error);
    }
    Record("dialog_shown", "");
    Engine::GameObject& object = scene->CreateGameObject("Review Dialog");
    object.AddComponent<ReviewDialog>(
        _settings->appName,
        // The dialog may outlive its manager (a caller makes a new one per request).
        [journal = _journal, tasks = _tasks, object = &object, done = std::move(done)](int stars) mutable {
          // Four stars are recorded as "4"; 0 becomes "dismissed".
          if (journal) journal->Append("review", "dialog_closed", "", {}, stars > 0 ? std::to_string(stars) : "dismissed");
          object->scene().Destroy(*object);
          Complete(tasks.get(), std::move(done), std::nullopt);
        },
        _settings->autoStars, _settings->answerAfterSeconds);
  }

 private:
  void Record(const char* kind, const std::string& value) {
    if (_journal) _journal->Append("review", kind, "", {}, value);
  }

  std::shared_ptr<ServiceJournal> _journal;
  std::shared_ptr<const LocalReviewSettings> _settings;
  std::shared_ptr<const int> _tasks;  // kept so its address names no other owner's tasks
};

}  // namespace

// The key is still alive here, since members are destroyed after this body runs.
LocalInAppReview::~LocalInAppReview() { MainThreadQueue::Cancel(_tasks.get()); }

std::unique_ptr<ReviewManager> LocalInAppReview::CreateManager() {
  return std::make_unique<LocalReviewManager>(_journal, _settings, _tasks);
}

}  // namespace Services
