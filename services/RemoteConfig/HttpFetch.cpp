/*
 * Runs a single transfer through curl's multi interface, whose wait another thread can interrupt.
 * The constructor makes the multi handle and starts the thread; Run calls Perform, then publishes
 * the result and _done together under _mutex, where done() and Take() read them. The destructor
 * raises _abort and wakes curl before it joins. Inside Perform the body gathers in a Sink through
 * Write, and the way the transfer ended is turned into one HttpResult.
 */
#include "services/RemoteConfig/HttpFetch.h"

#include <curl/curl.h>

namespace Services {
namespace {

// curl_global_init once, from the main thread, before the first transfer's thread starts.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

struct Sink {
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
};

// A body of exactly cap bytes passes. With a cap of 1000 and 900 bytes held, a piece of 200 would
// make 1100 and is refused whole.
size_t Write(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink.body.size() + bytes > sink.cap) {
    sink.tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink.body.append(data, bytes);
  return bytes;
}

HttpResult Failure(std::string error, long status = 0) {
  HttpResult result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

}  // namespace

HttpFetch::HttpFetch(std::string url, HttpLimits limits) : _url(std::move(url)), _limits(limits) {
  // Without a multi handle the thread still starts and Run reports the failure, so done() comes
  // true and the destructor can join either way.
  if (CurlReady()) _multi = curl_multi_init();
  _thread = std::thread([this] { Run(); });
}

HttpFetch::~HttpFetch() {
  // The flag goes up before the wakeup, so the loop in Perform sees it as soon as its poll
  // returns. The multi handle must outlive the join, since the thread uses it until then.
  _abort = true;
  if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
  _thread.join();
  if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

bool HttpFetch::done() const {
  std::lock_guard lock(_mutex);
  return _done;
}

HttpResult HttpFetch::Take() {
  std::lock_guard lock(_mutex);
  return _done ? std::move(_result) : Failure("the request has not finished");
}

void HttpFetch::Run() {
  HttpResult result = _multi ? Perform() : Failure("the HTTP client could not be started");
  std::lock_guard lock(_mutex);
  _result = std::move(result);
  _done = true;
}

HttpResult HttpFetch::Perform() {
  CURLM* multi = static_cast<CURLM*>(_multi);
  CURL* easy = curl_easy_init();
  if (!easy) return Failure("the HTTP client could not be started");
  Sink sink;
  sink.cap = _limits.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _limits.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _limits.totalTimeoutMs);
  // Refuses a body whose announced length is over the cap; Write catches one that grows past it
  // unannounced.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not touch signals
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "blockpuzzle-remote-config");
  curl_multi_add_handle(multi, easy);

  int running = 1;
  while (running && !_abort) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  CURLcode code = CURLE_OK;
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left))
    if (message->msg == CURLMSG_DONE) {
      code = message->data.result;
      finished = true;
    }
  long status = 0;
  // Read before the cleanup below, which frees the handle.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);

  if (!finished) return Failure(_abort ? "the request was abandoned at shutdown" : "the HTTP client failed");
  const std::string cap = std::to_string(_limits.maxBodyBytes);
  // Tested before the general check on code: a refusal by Write arrives as CURLE_WRITE_ERROR,
  // which would hide the real reason.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return Failure("the answer is larger than " + cap + " bytes", status);
  if (code == CURLE_OPERATION_TIMEDOUT)
    return Failure("no answer within the time allowed (" + std::string(errorText[0] ? errorText : "timed out") + ")", status);
  if (code != CURLE_OK) return Failure(errorText[0] ? errorText : curl_easy_strerror(code), status);
  if (status < 200 || status > 299) return Failure("the server answered HTTP " + std::to_string(status), status);
  HttpResult result;
  result.ok = true;
  result.status = status;
  result.body = std::move(sink.body);
  return result;
}

}  // namespace Services
