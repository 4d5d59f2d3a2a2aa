#include "services/Analytics/AnalyticsService.h"

namespace Services {
namespace {

// Answers before a real service is installed: ready at once, records nothing.
class SilentAnalytics final : public AnalyticsService {
 public:
  void CreateApp() override {}
  bool IsReady() const override { return true; }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void SetAllowAdPersonalizationSignals(bool) override {}
};

std::unique_ptr<AnalyticsService>& Installed() {
  static std::unique_ptr<AnalyticsService> service = std::make_unique<SilentAnalytics>();
  return service;
}

}  // namespace

AnalyticsService& Analytics() { return *Installed(); }

void InstallAnalytics(std::unique_ptr<AnalyticsService> service) {
  Installed() = service ? std::move(service) : std::make_unique<SilentAnalytics>();
}

}  // namespace Services
