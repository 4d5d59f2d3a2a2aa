#include "services/Local/MainThreadQueue.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/scene/Time.h"

namespace Services::MainThreadQueue {
namespace {

struct Entry {
  const void* owner;
  long long dueFrame;
  double dueTime;  // unscaled seconds; -infinity for frame-only entries
  std::function<void()> callback;
};

std::vector<Entry>& Queue() {
  static std::vector<Entry> queue;
  return queue;
}

// The entries one RunDue took out, while it runs them. A callback may destroy a service whose
// destructor cancels its owner: that owner's entries still to come in this pump must not run
// on the freed object. Pumps nest when a callback pumps, hence the chain.
struct Pump {
  std::vector<Entry> due;
  size_t running = 0;
  Pump* outer = nullptr;
};

Pump*& CurrentPump() {
  static Pump* pump = nullptr;
  return pump;
}

}  // namespace

void Post(const void* owner, long long framesLater, std::function<void()> callback) {
  Queue().push_back({owner, Engine::Time::frameCount() + std::max(framesLater, 1LL),
                     -std::numeric_limits<double>::infinity(), std::move(callback)});
}

void PostAfterSeconds(const void* owner, double seconds, std::function<void()> callback) {
  Queue().push_back({owner, Engine::Time::frameCount() + 1, Engine::Time::unscaledTime() + std::max(seconds, 0.0),
                     std::move(callback)});
}

void Cancel(const void* owner) {
  auto& queue = Queue();
  queue.erase(std::remove_if(queue.begin(), queue.end(), [owner](const Entry& e) { return e.owner == owner; }), queue.end());
  // The running callback itself is left alone: clearing it would free what it is executing.
  for (Pump* pump = CurrentPump(); pump; pump = pump->outer)
    for (size_t i = pump->running + 1; i < pump->due.size(); ++i)
      if (pump->due[i].owner == owner) pump->due[i].callback = nullptr;
}

void RunDue() {
  const long long now = Engine::Time::frameCount();
  const double time = Engine::Time::unscaledTime();
  Pump pump;
  auto& queue = Queue();
  // Taken out first: a callback may post or cancel.
  auto split = std::stable_partition(queue.begin(), queue.end(),
                                     [now, time](const Entry& e) { return e.dueFrame > now || e.dueTime > time; });
  std::move(split, queue.end(), std::back_inserter(pump.due));
  queue.erase(split, queue.end());
  if (pump.due.empty()) return;
  pump.outer = CurrentPump();
  CurrentPump() = &pump;
  struct Restore {
    Pump& pump;
    ~Restore() { CurrentPump() = pump.outer; }
  } restore{pump};
  for (; pump.running < pump.due.size(); ++pump.running)
    if (pump.due[pump.running].callback) pump.due[pump.running].callback();
}

}  // namespace Services::MainThreadQueue
