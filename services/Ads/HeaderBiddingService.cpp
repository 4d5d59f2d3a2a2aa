/*
 * Hands out the process's one header-bidding service, with a silent one answering until another is
 * installed. Its failures go through the main thread queue, so a caller never gets its answer
 * inside the request itself.
 */
#include "services/Ads/HeaderBiddingService.h"

#include "services/InstalledService.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

// Answers before a real service is installed: every request fails, in a later frame, as a
// client that was never initialised answers.
class SilentHeaderBidding final : public HeaderBiddingService {
 public:
  // Answers are posted under this object as owner; cancelling them keeps them from outliving the
  // service.
  ~SilentHeaderBidding() override { MainThreadQueue::Cancel(this); }
  void Initialize(const std::string&) override {}
  void SetMediationNetwork(const std::string&) override {}
  void SetLogging(bool) override {}
  void SetTestMode(bool) override {}
  bool IsInitialized() const override { return false; }
  void RequestVideoBid(const std::string& slotId, int width, int height, std::function<void(const BidResponse&)> onSuccess,
                       std::function<void(const BidError&)> onFailure) override {
    // Both kinds of request share one failure path.
    RequestBannerBid(slotId, width, height, std::move(onSuccess), std::move(onFailure));
  }
  void RequestBannerBid(const std::string&, int, int, std::function<void(const BidResponse&)>,
                        std::function<void(const BidError&)> onFailure) override {
    // Without a failure callback there is nobody to tell, since success is never reported here.
    if (!onFailure) return;
    // The lambda owns the callback, because the caller's argument is gone by the time it runs.
    MainThreadQueue::Post(this, 1, [onFailure = std::move(onFailure)] {
      onFailure({"NOT_INITIALIZED", "the header-bidding service is not installed"});
    });
  }
};

}  // namespace

HeaderBiddingService& HeaderBidding() { return *InstalledService<HeaderBiddingService, SilentHeaderBidding>(); }

void InstallHeaderBidding(std::unique_ptr<HeaderBiddingService> service) {
  InstallService<HeaderBiddingService, SilentHeaderBidding>(std::move(service));
}

}  // namespace Services
