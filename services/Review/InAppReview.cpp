/*
 * Holds the process's in-app review service and the fallback used until one is installed, whose
 * managers turn down both steps of the flow with the same error text.
 */
#include "services/Review/InAppReview.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

constexpr const char* kNoService = "no in-app review service";

class SilentReviewManager final : public ReviewManager {
 public:
  void RequestReviewFlow(
      std::function<void(std::shared_ptr<const ReviewInfo>, std::optional<std::string>)> done) override {
    // The null info comes with an error, so a caller must check before it goes on to launch.
    if (done) done(nullptr, kNoService);
  }
  void LaunchReviewFlow(std::shared_ptr<const ReviewInfo>, std::function<void(std::optional<std::string>)> done) override {
    if (done) done(kNoService);
  }
};

class SilentInAppReview final : public InAppReview {
 public:
  // Each call hands the caller a manager of its own; it keeps no state.
  std::unique_ptr<ReviewManager> CreateManager() override { return std::make_unique<SilentReviewManager>(); }
};

}  // namespace

InAppReview& Review() { return *InstalledService<InAppReview, SilentInAppReview>(); }

void InstallInAppReview(std::unique_ptr<InAppReview> service) {
  InstallService<InAppReview, SilentInAppReview>(std::move(service));
}

}  // namespace Services
