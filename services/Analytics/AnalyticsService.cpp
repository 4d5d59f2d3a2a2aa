/*
 * Holds the process-wide access point for analytics: Analytics() looks up the current service, and
 * InstallAnalytics passes ownership of a new one to the shared holder.
 */
#include "services/Analytics/AnalyticsService.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

// Answers before a real service is installed: ready at once, records nothing.
class SilentAnalytics final : public AnalyticsService {
 public:
  void CreateApp() override {}
  // True from the start, so a caller that holds events until the app is ready does not hold them
  // forever.
  bool IsReady() const override { return true; }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void SetAllowAdPersonalizationSignals(bool) override {}
};

}  // namespace

AnalyticsService& Analytics() { return *InstalledService<AnalyticsService, SilentAnalytics>(); }

void InstallAnalytics(std::unique_ptr<AnalyticsService> service) {
  InstallService<AnalyticsService, SilentAnalytics>(std::move(service));
}

}  // namespace Services
