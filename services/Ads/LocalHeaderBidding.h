#pragma once
// The header-bidding service on this machine: a video or banner bid request is answered after the
// behaviour's latency (real time) with a response ("aps-bid:<slot>:<n>", n counting requests)
// or an error, or never. A request before Initialize fails with "NOT_INITIALIZED". Every call
// and answer is recorded in the service journal under service "ads" ("bid_init",
// "bid_setting", "bid_request", "bid", "bid_error"). Answers run through MainThreadQueue;
// destroying the service drops those still pending. Main thread only.
// Depends on: HeaderBiddingService, AdBehaviour, ServiceJournal, MainThreadQueue.
#include <memory>

#include "services/Ads/AdBehaviour.h"
#include "services/Ads/HeaderBiddingService.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

class LocalHeaderBidding final : public HeaderBiddingService {
 public:
  LocalHeaderBidding(std::shared_ptr<ServiceJournal> journal, HeaderBiddingBehaviour behaviour);
  ~LocalHeaderBidding() override;

  void Initialize(const std::string& appId) override;
  void SetMediationNetwork(const std::string& network) override;
  void SetLogging(bool enabled) override;
  void SetTestMode(bool enabled) override;
  bool IsInitialized() const override { return _initialized; }
  void RequestVideoBid(const std::string& slotId, int width, int height, std::function<void(const BidResponse&)> onSuccess,
                       std::function<void(const BidError&)> onFailure) override;
  void RequestBannerBid(const std::string& slotId, int width, int height, std::function<void(const BidResponse&)> onSuccess,
                        std::function<void(const BidError&)> onFailure) override;

 private:
  // Both formats answer alike; the journal's "format" tells them apart.
  void RequestBid(const char* format, const std::string& slotId, int width, int height,
                  std::function<void(const BidResponse&)> onSuccess, std::function<void(const BidError&)> onFailure);
  void Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt);

  std::shared_ptr<ServiceJournal> _journal;
  HeaderBiddingBehaviour _behaviour;
  bool _initialized = false;
  long long _requests = 0;
};

}  // namespace Services
