#include "services/Attribution/AttributionService.h"

namespace Services {
namespace {

// Answers before a real service is installed: records nothing, never calls back.
class SilentAttribution final : public AttributionService {
 public:
  void SetIsDebug(bool) override {}
  void InitSDK(const std::string&, const std::string&, ConversionDataListener*) override {}
  void StartSDK() override {}
  void AnonymizeUser(bool) override {}
  void SetCustomerUserId(const std::string&) override {}
  std::string GetAppsFlyerId() override { return ""; }
  void SendEvent(const std::string&, const AttributionParameters&) override {}
  void SetSharingFilterForPartners(const std::vector<std::string>&) override {}
};

std::unique_ptr<AttributionService>& Installed() {
  static std::unique_ptr<AttributionService> service = std::make_unique<SilentAttribution>();
  return service;
}

}  // namespace

AttributionService& Attribution() { return *Installed(); }

void InstallAttribution(std::unique_ptr<AttributionService> service) {
  Installed() = service ? std::move(service) : std::make_unique<SilentAttribution>();
}

}  // namespace Services
