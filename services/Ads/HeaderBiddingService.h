#pragma once
// The header-bidding service as the ad helper uses it: initialised with an app id, asked for
// a video or banner bid for a slot; its answer (a response or an error) is attached to the next load of
// the mediation service's unit.
//
// An answer arrives on the main thread, in a later frame, exactly once per request (never, if
// the service never answers). One service is installed per process; until one is, a silent one
// answers every request with an error in a later frame. Main thread only.
// Depends on: nothing above the standard library.
#include <functional>
#include <memory>
#include <string>

namespace Services {

struct BidResponse {
  std::string slotId;
  std::string text;  // what the mediation service takes as "amazon_ad_response"
};

struct BidError {
  std::string code;
  std::string message;
};

class HeaderBiddingService {
 public:
  virtual ~HeaderBiddingService() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetMediationNetwork(const std::string& network) = 0;
  virtual void SetLogging(bool enabled) = 0;
  virtual void SetTestMode(bool enabled) = 0;
  virtual bool IsInitialized() const = 0;
  // A video bid request of width x height for `slotId`; one of the two callbacks runs once.
  virtual void RequestVideoBid(const std::string& slotId, int width, int height,
                               std::function<void(const BidResponse&)> onSuccess,
                               std::function<void(const BidError&)> onFailure) = 0;
  // The same for a display (banner) bid of width x height.
  virtual void RequestBannerBid(const std::string& slotId, int width, int height,
                                std::function<void(const BidResponse&)> onSuccess,
                                std::function<void(const BidError&)> onFailure) = 0;
};

HeaderBiddingService& HeaderBidding();
void InstallHeaderBidding(std::unique_ptr<HeaderBiddingService> service);

}  // namespace Services
