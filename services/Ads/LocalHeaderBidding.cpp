/*
 * Journals what the caller asks for and simulates the answers. Both bid formats meet in
 * RequestBid, which journals the request, settles the outcome from the configured behaviour and
 * queues a lambda that journals the answer and then calls one callback. Because the outcome is
 * settled when the request is made, calling Initialize while an answer is pending does not change
 * that answer.
 */
#include "services/Ads/LocalHeaderBidding.h"

#include "services/Local/MainThreadQueue.h"

namespace Services {

LocalHeaderBidding::LocalHeaderBidding(std::shared_ptr<ServiceJournal> journal, HeaderBiddingBehaviour behaviour)
    : _journal(std::move(journal)), _behaviour(std::move(behaviour)) {}

// Queued answers capture this, so they must be dropped before the members they use are gone.
LocalHeaderBidding::~LocalHeaderBidding() { MainThreadQueue::Cancel(this); }

void LocalHeaderBidding::Initialize(const std::string& appId) {
  _initialized = true;
  Record("bid_init", appId);
}

void LocalHeaderBidding::SetMediationNetwork(const std::string& network) { Record("bid_setting", "network", {}, network); }
void LocalHeaderBidding::SetLogging(bool enabled) { Record("bid_setting", "logging", {}, enabled ? "true" : "false"); }
void LocalHeaderBidding::SetTestMode(bool enabled) { Record("bid_setting", "test_mode", {}, enabled ? "true" : "false"); }

void LocalHeaderBidding::RequestVideoBid(const std::string& slotId, int width, int height,
                                         std::function<void(const BidResponse&)> onSuccess,
                                         std::function<void(const BidError&)> onFailure) {
  RequestBid("video", slotId, width, height, std::move(onSuccess), std::move(onFailure));
}

void LocalHeaderBidding::RequestBannerBid(const std::string& slotId, int width, int height,
                                          std::function<void(const BidResponse&)> onSuccess,
                                          std::function<void(const BidError&)> onFailure) {
  RequestBid("banner", slotId, width, height, std::move(onSuccess), std::move(onFailure));
}

void LocalHeaderBidding::RequestBid(const char* format, const std::string& slotId, int width, int height,
                                    std::function<void(const BidResponse&)> onSuccess,
                                    std::function<void(const BidError&)> onFailure) {
  // Counted before the outcome is known, so failed and unanswered requests use up numbers too: if
  // the first request fails, the second one's response ends in ":2".
  const long long n = ++_requests;
  Record("bid_request", slotId, {{"format", format}, {"width", int64_t{width}}, {"height", int64_t{height}}});
  using Answer = HeaderBiddingBehaviour::Answer;
  // A missing Initialize outranks the configured answer, so even a service set to Never reports
  // the error.
  const Answer answer = _initialized ? _behaviour.answer : Answer::Error;
  // The request is already in the journal; neither callback will run.
  if (answer == Answer::Never) return;
  const BidError error = _initialized ? BidError{_behaviour.errorCode, _behaviour.errorMessage}
                                      : BidError{"NOT_INITIALIZED", "Initialize was not called"};
  // The uninitialised failure waits no extra time but still takes the queued path below, not a
  // direct call to onFailure.
  const double latency = _initialized ? _behaviour.latencySeconds : 0;
  // The slot id and callbacks are captured by value, since the caller's own objects may be gone
  // when the answer runs.
  MainThreadQueue::PostAfterSeconds(this, latency, [this, slotId, n, answer, error, onSuccess = std::move(onSuccess),
                                                    onFailure = std::move(onFailure)] {
    if (answer == Answer::Error) {
      // Journalled before the callback, so anything the callback records comes after the answer it
      // reacts to.
      Record("bid_error", slotId, {{"code", error.code}, {"message", error.message}});
      if (onFailure) onFailure(error);
      return;
    }
    // The third request, for slot "a", yields "aps-bid:a:3".
    const BidResponse response{slotId, "aps-bid:" + slotId + ":" + std::to_string(n)};
    Record("bid", slotId, {{"response", response.text}});
    if (onSuccess) onSuccess(response);
  });
}

void LocalHeaderBidding::Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters,
                                std::optional<std::string> value) {
  // Without a journal, entries are dropped and the answers still arrive.
  if (_journal) _journal->Append("ads", kind, name, std::move(parameters), std::move(value));
}

}  // namespace Services
