/*
 * Holds the process-wide access point for attribution, with a silent service answering until
 * InstallAttribution hands over another.
 */
#include "services/Attribution/AttributionService.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

// Answers before a real service is installed: records nothing, never calls
// back.
class SilentAttribution final : public AttributionService {
 public:
  void SetIsDebug(bool) override {}
  // The listener is not kept, so ClearConversionListener has nothing to forget.
  void InitSDK(const std::string&, const std::string&, ConversionDataListener*) override {}
  void ClearConversionListener(ConversionDataListener*) override {}
  void StartSDK() override {}
  void AnonymizeUser(bool) override {}
  void SetCustomerUserId(const std::string&) override {}
  // An empty string means there is no device id yet.
  std::string GetAppsFlyerId() override { return ""; }
  void SendEvent(const std::string&, const AttributionParameters&) override {}
  void SetSharingFilterForPartners(const std::vector<std::string>&) override {}
};

}  // namespace

// Look the service up at each use; a reference kept across InstallAttribution would still name the
// previous service.
AttributionService& Attribution() { return *InstalledService<AttributionService, SilentAttribution>(); }

void InstallAttribution(std::unique_ptr<AttributionService> service) {
  InstallService<AttributionService, SilentAttribution>(std::move(service));
}

}  // namespace Services
