#pragma once
// The SDK's delegates: multicast events with subscribe and unsubscribe. A handler may
// unsubscribe itself or any other while the event is being invoked; one removed during an
// invocation is not called after its removal, and one added during it waits for the next.
// Main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ZUB::Helpers {

template <class... Args>
class ZUBDelegate {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;  // never 0

  // An empty handler is refused (token 0).
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    _entries.push_back({++_lastToken, std::move(handler)});
    return _lastToken;
  }
  // False when `token` is not subscribed.
  bool Unsubscribe(Token token) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if (it->token == token) {
        _entries.erase(it);
        return true;
      }
    return false;
  }
  bool HasSubscribers() const { return !_entries.empty(); }
  std::size_t SubscriberCount() const { return _entries.size(); }

  // Calls every handler subscribed now, in subscription order.
  void Invoke(Args... args) {
    // A copy: handlers may change the list while it is walked.
    const std::vector<Entry> snapshot = _entries;
    for (const Entry& entry : snapshot)
      if (IsSubscribed(entry.token)) entry.handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  bool IsSubscribed(Token token) const {
    for (const Entry& entry : _entries)
      if (entry.token == token) return true;
    return false;
  }

  std::vector<Entry> _entries;
  Token _lastToken = 0;
};

}  // namespace ZUB::Helpers
