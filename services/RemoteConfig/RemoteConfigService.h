#pragma once
// The remote configuration service as the SDK uses it: its default instance, the minimum
// fetch interval, defaults, fetch, activate, the last fetch's status, failure reason and time,
// and values read as text. Every asynchronous operation completes on the main thread in a
// later frame (never inside the call), as from the real client library.
//
// One service is installed per process (InstallRemoteConfig); until one is, a silent one
// answers: it holds the defaults it was given and its tasks never complete, as with no
// network at all. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Services {

// How an asynchronous task ended.
enum class TaskOutcome { Completed, Cancelled, Failed };

struct TaskResult {
  TaskOutcome outcome = TaskOutcome::Completed;
  std::string error;  // for Failed; may be empty ("No error")
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// Text names as the SDK's events write them: "Success", "Failure", "Pending"; "Invalid",
// "Throttled", "Error".
const char* Name(LastFetchStatus status);
const char* Name(FetchFailureReason reason);

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void SetMinimumFetchIntervalMs(int64_t intervalMs) = 0;
  // Defaults, key -> text, in the caller's order.
  virtual void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                                std::function<void(TaskResult)> done) = 0;
  virtual void FetchAsync(std::function<void(TaskResult)> done) = 0;
  // `activated`: whether anything new became active.
  virtual void ActivateAsync(std::function<void(TaskResult, bool activated)> done) = 0;
  virtual LastFetchStatus lastFetchStatus() const = 0;
  virtual FetchFailureReason lastFetchFailureReason() const = 0;
  // Unix milliseconds of the last successful fetch; 0 before one.
  virtual int64_t fetchTimeMs() const = 0;
  // The active value of `key` as text (the default when nothing was fetched); empty when the
  // key has neither.
  virtual std::string GetValueString(const std::string& key) const = 0;
};

RemoteConfigService& RemoteConfig();
void InstallRemoteConfig(std::unique_ptr<RemoteConfigService> service);

}  // namespace Services
