#pragma once
// The remote configuration service on this machine. It holds the app's defaults, the values
// last fetched and the active values; the fetched and active values and the time of the last
// successful fetch are kept across launches in a small state file, as the real client keeps
// them on the device.
//
// Where a fetch reads from is the source: none (the default: "defaults only", a fetch succeeds
// with nothing new), an http:// or https:// URL (HttpFetch on a thread of its own; the answer
// is picked up by a later frame), or a local file. Either holds one JSON object of key -> text
// (RemoteConfigDocument.h); anything else is a failed fetch with the reason. A fetch younger
// than the minimum interval since the last successful one is answered from the cache
// (success, nothing new), as the real service does.
//
// Scripted outcomes, for tests and QA, come before the source: success (the source decides),
// failure (Failure, reason Error), throttled (Failure, reason Throttled), late:SECONDS (the
// source's answer, given no sooner than SECONDS of the engine's real frame time after the
// fetch started) and never (no completion at all; the status stays Pending).
//
// Every call that changes something (interval, defaults, fetch, activate) and every
// completion is recorded in the service journal under the service "remote_config". Completions
// arrive on the main thread in a later frame through MainThreadQueue (PumpLocalServices must
// run each frame); destroying the service drops them and stops any transfer in flight at once,
// so no callback ever runs after it. Main thread only.
// Depends on: RemoteConfigService, RemoteConfigDocument, HttpFetch, ServiceJournal,
// MainThreadQueue, engine Clock, FileText, Time and Log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/Journal/ServiceJournal.h"
#include "services/RemoteConfig/HttpFetch.h"
#include "services/RemoteConfig/RemoteConfigDocument.h"
#include "services/RemoteConfig/RemoteConfigService.h"

namespace Services {

struct RemoteConfigOutcome {
  enum class Kind { Success, Failure, Throttled, Late, Never };
  Kind kind = Kind::Success;
  double lateSeconds = 0;  // Late only

  // "success", "failure", "throttled", "late:SECONDS" (SECONDS >= 0, decimals allowed) or
  // "never"; empty is success. Anything else is logged and read as success.
  static RemoteConfigOutcome Parse(const std::string& text);
  // BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME, read as Parse does.
  static RemoteConfigOutcome FromEnvironment();
};

struct LocalRemoteConfigSettings {
  std::string source;  // empty: none; an http:// or https:// URL; otherwise a file path
  RemoteConfigOutcome outcome = RemoteConfigOutcome::FromEnvironment();
  HttpLimits http;  // also caps a file's size
  std::filesystem::path stateFile;  // empty: nothing kept across launches
  std::function<int64_t()> clock;   // wall-clock ms since 1970; empty: Engine::Clock
};

class LocalRemoteConfig final : public RemoteConfigService {
 public:
  // The state file's name in the journal's folder, where LocalServices keeps it.
  static constexpr const char* kStateFile = "remote-config-state.json";

  LocalRemoteConfig(std::shared_ptr<ServiceJournal> journal, LocalRemoteConfigSettings settings);
  ~LocalRemoteConfig() override;

  void SetMinimumFetchIntervalMs(int64_t intervalMs) override;
  void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                        std::function<void(TaskResult)> done) override;
  void FetchAsync(std::function<void(TaskResult)> done) override;
  void ActivateAsync(std::function<void(TaskResult, bool activated)> done) override;
  LastFetchStatus lastFetchStatus() const override { return _status; }
  FetchFailureReason lastFetchFailureReason() const override { return _reason; }
  int64_t fetchTimeMs() const override { return _fetchTimeMs; }
  std::string GetValueString(const std::string& key) const override;

  // Fetches started and not completed (a "never" fetch is not counted: it is forgotten).
  size_t fetchesInFlight() const { return _fetches.size(); }

 private:
  struct Answer {
    LastFetchStatus status = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::Invalid;
    std::optional<RemoteConfigValues> values;  // success with something fetched
    std::string text;                          // the error, or what the success was
    bool fromCache = false;                    // keeps the last fetch's time
  };
  struct Fetch {
    uint64_t id = 0;
    double dueTime = 0;  // Engine::Time::unscaledTime at which it may complete
    std::unique_ptr<HttpFetch> http;
    Answer answer;  // when there is no transfer
    std::function<void(TaskResult)> done;
  };

  Answer AnswerNow() const;
  Answer FromSource(const std::string& text, const std::string& where) const;
  void Poll(uint64_t id);
  void Complete(const Answer& answer, const std::function<void(TaskResult)>& done);
  int64_t Now() const;
  void LoadState();
  void SaveState() const;
  void Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt) const;

  std::shared_ptr<ServiceJournal> _journal;
  LocalRemoteConfigSettings _settings;
  int64_t _minimumIntervalMs = 12 * 3600 * 1000;  // the real client's default: 12 hours
  std::vector<std::pair<std::string, std::string>> _defaults;
  RemoteConfigValues _active;
  std::optional<RemoteConfigValues> _fetched;  // fetched and not yet activated
  int64_t _fetchTimeMs = 0;
  LastFetchStatus _status = LastFetchStatus::Success;
  FetchFailureReason _reason = FetchFailureReason::Invalid;
  uint64_t _nextFetchId = 1;
  std::vector<Fetch> _fetches;
};

}  // namespace Services
