/*
 * Gives the process its one remote configuration service, with a fallback that works without a
 * network. RemoteConfig() and InstallRemoteConfig() share the InstalledService slot, and
 * SilentRemoteConfig is the type that fills in until a service is installed. The Name functions
 * supply the text used in logs and the journal.
 */
#include "services/RemoteConfig/RemoteConfigService.h"

#include <map>

#include "services/InstalledService.h"

namespace Services {
namespace {

// Answers before a real service is installed: keeps the defaults, and its tasks never
// complete (no network at all), so the status stays as it was.
class SilentRemoteConfig final : public RemoteConfigService {
 public:
  void SetMinimumFetchIntervalMs(int64_t) override {}
  void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                        std::function<void(TaskResult)>) override {
    // Merges into the earlier defaults: a repeated key takes the newest value and other keys stay.
    // The callback is dropped, so a caller must not wait for it before reading values.
    for (const auto& [key, value] : defaults) _defaults[key] = value;
  }
  void FetchAsync(std::function<void(TaskResult)>) override {}
  void ActivateAsync(std::function<void(TaskResult, bool)>) override {}
  LastFetchStatus lastFetchStatus() const override { return LastFetchStatus::Pending; }
  FetchFailureReason lastFetchFailureReason() const override { return FetchFailureReason::Invalid; }
  int64_t fetchTimeMs() const override { return 0; }
  std::string GetValueString(const std::string& key) const override {
    const auto found = _defaults.find(key);
    return found == _defaults.end() ? "" : found->second;
  }

 private:
  std::map<std::string, std::string> _defaults;
};

}  // namespace

const char* Name(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new enumerator is not handled.
  return "Pending";
}

const char* Name(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Invalid";
}

RemoteConfigService& RemoteConfig() { return *InstalledService<RemoteConfigService, SilentRemoteConfig>(); }

void InstallRemoteConfig(std::unique_ptr<RemoteConfigService> service) {
  InstallService<RemoteConfigService, SilentRemoteConfig>(std::move(service));
}

}  // namespace Services
