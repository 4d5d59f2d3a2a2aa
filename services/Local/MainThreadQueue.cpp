#include "services/Local/MainThreadQueue.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Time.h"

namespace Services::MainThreadQueue {
namespace {

struct Entry {
  const void* owner;
  long long dueFrame;
  std::function<void()> callback;
};

std::vector<Entry>& Queue() {
  static std::vector<Entry> queue;
  return queue;
}

}  // namespace

void Post(const void* owner, long long framesLater, std::function<void()> callback) {
  Queue().push_back({owner, Engine::Time::frameCount() + std::max(framesLater, 1LL), std::move(callback)});
}

void Cancel(const void* owner) {
  auto& queue = Queue();
  queue.erase(std::remove_if(queue.begin(), queue.end(), [owner](const Entry& e) { return e.owner == owner; }), queue.end());
}

void RunDue() {
  const long long now = Engine::Time::frameCount();
  std::vector<Entry> due;
  auto& queue = Queue();
  // Taken out first: a callback may post or cancel.
  auto split = std::stable_partition(queue.begin(), queue.end(), [now](const Entry& e) { return e.dueFrame > now; });
  std::move(split, queue.end(), std::back_inserter(due));
  queue.erase(split, queue.end());
  for (Entry& e : due) e.callback();
}

size_t Pending() { return Queue().size(); }

}  // namespace Services::MainThreadQueue
