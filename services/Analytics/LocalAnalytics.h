#pragma once
// The analytics service on this machine: everything it is told goes to the service journal.
// Its default app becomes ready `readyAfterFrames` frames after CreateApp (frames as counted by
// Engine::Time::frameCount); an event logged before that is refused and logged as the caller's
// error, since the SDK is to hold events until the app is ready. The switches, user properties
// and user id are taken at any time, like the real client's. Events are recorded whatever the
// collection switch says (the switch is recorded too).
// Depends on: AnalyticsService, ServiceJournal, engine Time and Log.
#include <memory>

#include "services/Analytics/AnalyticsService.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

class LocalAnalytics final : public AnalyticsService {
 public:
  LocalAnalytics(std::shared_ptr<ServiceJournal> journal, int readyAfterFrames = 2);

  void CreateApp() override;
  bool IsReady() const override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;
  void SetAllowAdPersonalizationSignals(bool allowed) override;

 private:
  void Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt);

  std::shared_ptr<ServiceJournal> _journal;
  int _readyAfterFrames;
  long long _readyFrame = -1;  // -1: CreateApp not called yet
};

}  // namespace Services
