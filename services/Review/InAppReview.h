#pragma once
// The platform's in-app review service as the SDK uses it (shaped like Google Play's): make a
// review manager, request a review flow (review information or an error), launch the flow
// with that information (done, or an error). The platform decides whether its dialog really
// shows; the caller learns nothing about the rating. Answers arrive on the main thread in a
// later frame.
//
// One service is installed per process (InstallInAppReview); until one is, a silent one
// answers every request with an error.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Services {

// What a review-flow request returns; used once, by one launch.
class ReviewInfo {
 public:
  virtual ~ReviewInfo() = default;
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  // `done(info, error)`: info set on success; otherwise an error text.
  virtual void RequestReviewFlow(
      std::function<void(std::shared_ptr<const ReviewInfo> info, std::optional<std::string> error)> done) = 0;
  // `done(error)`: nullopt when the flow finished (whatever the player did).
  virtual void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info,
                                std::function<void(std::optional<std::string> error)> done) = 0;
};

class InAppReview {
 public:
  virtual ~InAppReview() = default;
  virtual std::unique_ptr<ReviewManager> CreateManager() = 0;
};

InAppReview& Review();
void InstallInAppReview(std::unique_ptr<InAppReview> service);

}  // namespace Services
