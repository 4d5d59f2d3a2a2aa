#pragma once
// One HTTP GET on a thread of its own (libcurl), for the local remote configuration service.
// Only http and https, redirects included; a connect timeout, a total timeout and a cap on the
// body keep a bad network or server from holding it or filling memory. The main thread polls
// done() each frame and then takes the result; nothing is ever called back.
//
// Destroying it with the request in flight wakes the thread, aborts the transfer and joins:
// it returns at once, never after the timeouts. Made and destroyed on the main thread.
// Depends on: libcurl.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace Services {

struct HttpLimits {
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 5000;
  size_t maxBodyBytes = 1u << 20;
};

struct HttpResult {
  bool ok = false;      // a 2xx answer whose whole body arrived
  long status = 0;      // the HTTP status; 0 when no answer came
  std::string body;     // when ok
  std::string error;    // when not ok: one sentence (timeout, DNS, refused, HTTP 500, too large)
};

class HttpFetch {
 public:
  HttpFetch(std::string url, HttpLimits limits);
  HttpFetch(const HttpFetch&) = delete;
  HttpFetch& operator=(const HttpFetch&) = delete;
  ~HttpFetch();

  bool done() const;
  // The result once done(); an empty failure before.
  HttpResult Take();

 private:
  void Run();
  HttpResult Perform();

  const std::string _url;
  const HttpLimits _limits;
  void* _multi = nullptr;  // CURLM*, woken by the destructor
  std::atomic<bool> _abort{false};
  mutable std::mutex _mutex;
  bool _done = false;
  HttpResult _result;
  std::thread _thread;  // last: started once every member above exists
};

}  // namespace Services
