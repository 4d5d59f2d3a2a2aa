#pragma once
// Recording doubles of the outside analytics and attribution services. Each call is kept, in
// order, in one shared log so tests can check what went where and in which sequence.
// Install with ServiceDoubles::Install() in SetUp; Uninstall() in TearDown restores the
// silent services.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"

namespace TestDoubles {

// One recorded call. `service` is "analytics" or "attribution"; `call` the method name;
// `name` its first text argument (event, property, id) when it has one.
struct ServiceCall {
  std::string service;
  std::string call;
  std::string name;
  std::string value;  // SetUserProperty's value, SetUserId's id, a bool as "true"/"false"
  std::vector<Services::AnalyticsParameter> analyticsParameters;
  Services::AttributionParameters attributionParameters;

  // The analytics parameter `key`, or nullptr.
  const Services::AnalyticsParameter* Param(const std::string& key) const {
    for (const auto& parameter : analyticsParameters)
      if (parameter.name == key) return &parameter;
    return nullptr;
  }
  // The text of the attribution parameter `key`, or nullptr.
  const std::string* Text(const std::string& key) const {
    for (const auto& [k, v] : attributionParameters)
      if (k == key) return &v;
    return nullptr;
  }
};

struct ServiceLog {
  std::vector<ServiceCall> calls;

  // The calls of one service and method, in order.
  std::vector<ServiceCall> Of(const std::string& service, const std::string& call) const {
    std::vector<ServiceCall> found;
    for (const auto& entry : calls)
      if (entry.service == service && entry.call == call) found.push_back(entry);
    return found;
  }
  std::vector<ServiceCall> AnalyticsEvents() const { return Of("analytics", "LogEvent"); }
  std::vector<ServiceCall> AttributionEvents() const { return Of("attribution", "SendEvent"); }
};

// The names of `calls`, in order.
inline std::vector<std::string> NamesOf(const std::vector<ServiceCall>& calls) {
  std::vector<std::string> names;
  for (const auto& call : calls) names.push_back(call.name);
  return names;
}

// The calls of `calls` named `name`, in order.
inline std::vector<ServiceCall> Named(const std::vector<ServiceCall>& calls, const std::string& name) {
  std::vector<ServiceCall> found;
  for (const auto& call : calls)
    if (call.name == name) found.push_back(call);
  return found;
}

class RecordingAnalytics : public Services::AnalyticsService {
 public:
  explicit RecordingAnalytics(std::shared_ptr<ServiceLog> log, bool ready = true) : _log(std::move(log)), _ready(ready) {}
  void SetReady(bool ready) { _ready = ready; }

  void CreateApp() override { Record("CreateApp"); }
  bool IsReady() const override { return _ready; }
  void SetAnalyticsCollectionEnabled(bool enabled) override { Record("SetAnalyticsCollectionEnabled", "", Flag(enabled)); }
  void LogEvent(const std::string& name, const std::vector<Services::AnalyticsParameter>& parameters) override {
    ServiceCall call{"analytics", "LogEvent", name, "", parameters, {}};
    _log->calls.push_back(std::move(call));
  }
  void SetUserProperty(const std::string& name, const std::string& value) override { Record("SetUserProperty", name, value); }
  void SetUserId(const std::string& id) override { Record("SetUserId", "", id); }
  void SetAllowAdPersonalizationSignals(bool allowed) override {
    Record("SetAllowAdPersonalizationSignals", "", Flag(allowed));
  }

 private:
  static std::string Flag(bool value) { return value ? "true" : "false"; }
  void Record(const std::string& call, const std::string& name = "", const std::string& value = "") {
    _log->calls.push_back(ServiceCall{"analytics", call, name, value, {}, {}});
  }
  std::shared_ptr<ServiceLog> _log;
  bool _ready;
};

class RecordingAttribution : public Services::AttributionService {
 public:
  explicit RecordingAttribution(std::shared_ptr<ServiceLog> log) : _log(std::move(log)) {}

  void SetIsDebug(bool debug) override { Record("SetIsDebug", "", debug ? "true" : "false"); }
  void InitSDK(const std::string& devKey, const std::string& appId, Services::ConversionDataListener* listener) override {
    this->listener = listener;
    Record("InitSDK", devKey, appId);
  }
  void ClearConversionListener(Services::ConversionDataListener* cleared) override {
    if (cleared == listener) listener = nullptr;
    Record("ClearConversionListener");
  }
  void StartSDK() override { Record("StartSDK"); }
  void AnonymizeUser(bool anonymize) override { Record("AnonymizeUser", "", anonymize ? "true" : "false"); }
  void SetCustomerUserId(const std::string& id) override { Record("SetCustomerUserId", "", id); }
  std::string GetAppsFlyerId() override { return appsFlyerId; }
  void SendEvent(const std::string& name, const Services::AttributionParameters& parameters) override {
    _log->calls.push_back(ServiceCall{"attribution", "SendEvent", name, "", {}, parameters});
  }
  void SetSharingFilterForPartners(const std::vector<std::string>& partners) override {
    std::string joined;
    for (const auto& partner : partners) joined += (joined.empty() ? "" : ",") + partner;
    Record("SetSharingFilterForPartners", "", joined);
  }

  std::string appsFlyerId = "test-af-id";
  Services::ConversionDataListener* listener = nullptr;

 private:
  void Record(const std::string& call, const std::string& name = "", const std::string& value = "") {
    _log->calls.push_back(ServiceCall{"attribution", call, name, value, {}, {}});
  }
  std::shared_ptr<ServiceLog> _log;
};

// Installs both doubles over one log; the pointers stay valid until Uninstall.
struct ServiceDoubles {
  std::shared_ptr<ServiceLog> log = std::make_shared<ServiceLog>();
  RecordingAnalytics* analytics = nullptr;
  RecordingAttribution* attribution = nullptr;

  void Install(bool analyticsReady = true) {
    auto analyticsDouble = std::make_unique<RecordingAnalytics>(log, analyticsReady);
    auto attributionDouble = std::make_unique<RecordingAttribution>(log);
    analytics = analyticsDouble.get();
    attribution = attributionDouble.get();
    Services::InstallAnalytics(std::move(analyticsDouble));
    Services::InstallAttribution(std::move(attributionDouble));
  }
  void Uninstall() {
    Services::InstallAnalytics(nullptr);
    Services::InstallAttribution(nullptr);
    analytics = nullptr;
    attribution = nullptr;
  }
};

}  // namespace TestDoubles
