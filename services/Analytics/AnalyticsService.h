#pragma once
// The analytics service as the SDK uses it: events with typed parameters, user properties, the
// user id, the collection switch and the ad-personalization signal. The platform's default
// app is created at start-up and becomes ready in a later frame; events logged before that are
// the caller's to hold (IsReady tells).
//
// One service is installed per process (InstallAnalytics); until one is, a service that
// records nothing answers, so the SDK never needs to test for it. Main thread only.
// Depends on: nothing above the standard library.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Services {

// One typed parameter. std::monostate is a text parameter without a value.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::monostate, int64_t, double, std::string> value;
  bool operator==(const AnalyticsParameter&) const = default;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Starts creating the default app; IsReady turns true in a later frame.
  virtual void CreateApp() = 0;
  virtual bool IsReady() const = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetAllowAdPersonalizationSignals(bool allowed) = 0;
};

AnalyticsService& Analytics();
// Replaces the installed service (nullptr restores the silent one).
void InstallAnalytics(std::unique_ptr<AnalyticsService> service);

}  // namespace Services
