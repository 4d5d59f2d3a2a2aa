#pragma once
// A recording double of the remote configuration service. Every call is kept; every task waits
// until the test completes it (a task never completed is one that never returns), and tasks
// can be completed in any order, as late network answers arrive. Completing a fetch sets the
// last fetch status as the real service does. Install it with InstallRemoteConfig.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/RemoteConfig/RemoteConfigService.h"

namespace TestDoubles {

class RecordingRemoteConfig final : public Services::RemoteConfigService {
 public:
  using Defaults = std::vector<std::pair<std::string, std::string>>;
  using Done = std::function<void(Services::TaskResult)>;
  using ActivateDone = std::function<void(Services::TaskResult, bool)>;

  // --- what the SDK asked
  std::vector<int64_t> minimumFetchIntervals;
  std::vector<Defaults> defaultsSet;
  std::size_t Fetches() const { return _fetches.size(); }
  std::size_t Activations() const { return _activations.size(); }

  // --- what the service answers
  Services::LastFetchStatus status = Services::LastFetchStatus::Pending;
  Services::FetchFailureReason reason = Services::FetchFailureReason::Invalid;
  int64_t fetchTime = 0;
  std::map<std::string, std::string> active;

  // Completes the `index`-th defaults task (0 = the first ever asked).
  void CompleteDefaults(std::size_t index, Services::TaskResult result = {}) { Take(_defaults, index)(result); }
  // Completes fetch `index`: with the task's `result`, leaving the service's status at `after`.
  void CompleteFetch(std::size_t index, Services::LastFetchStatus after, Services::TaskResult result = {},
                     Services::FetchFailureReason failure = Services::FetchFailureReason::Invalid) {
    status = after;
    reason = failure;
    Take(_fetches, index)(result);
  }
  void SucceedFetch(std::size_t index) { CompleteFetch(index, Services::LastFetchStatus::Success); }
  // Completes activation `index`; `activated`: something new became active.
  void CompleteActivation(std::size_t index, bool activated, Services::TaskResult result = {}) {
    Take(_activations, index)(result, activated);
  }

  void SetMinimumFetchIntervalMs(int64_t intervalMs) override { minimumFetchIntervals.push_back(intervalMs); }
  void SetDefaultsAsync(const Defaults& defaults, Done done) override {
    defaultsSet.push_back(defaults);
    _defaults.push_back(std::move(done));
  }
  void FetchAsync(Done done) override { _fetches.push_back(std::move(done)); }
  void ActivateAsync(ActivateDone done) override { _activations.push_back(std::move(done)); }
  Services::LastFetchStatus lastFetchStatus() const override { return status; }
  Services::FetchFailureReason lastFetchFailureReason() const override { return reason; }
  int64_t fetchTimeMs() const override { return fetchTime; }
  std::string GetValueString(const std::string& key) const override {
    const auto found = active.find(key);
    return found == active.end() ? "" : found->second;
  }

 private:
  // Each task completes once; a second completion is a fault of the test.
  template <class Fn>
  static Fn Take(std::vector<Fn>& tasks, std::size_t index) {
    if (index >= tasks.size() || !tasks[index]) {
      ADD_FAILURE() << "task " << index << " was never started or has already completed";
      return [](auto&&...) {};
    }
    return std::exchange(tasks[index], Fn{});
  }

  std::vector<Done> _defaults;
  std::vector<Done> _fetches;
  std::vector<ActivateDone> _activations;
};

}  // namespace TestDoubles
