#pragma once
// An HTTP server on 127.0.0.1 for one test: a thread that accepts connections on a port of the
// system's choosing and either answers each request with a fixed response or holds it open
// without a word. Its destructor wakes the thread, closes every socket and joins, so no test
// leaves a thread or a socket behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ServiceTests {

class TinyHttpServer {
 public:
  // `response`: the whole HTTP answer, headers included; empty: never answer.
  explicit TinyHttpServer(std::string response) : _response(std::move(response)) {
    _listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listen < 0 || bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listen, 8) != 0 || getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(_wake) != 0)
      return;
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    if (_thread.joinable()) {
      const char stop = 's';
      (void)!write(_wake[1], &stop, 1);
      _thread.join();
    }
    for (const int fd : {_listen, _wake[0], _wake[1]})
      if (fd >= 0) close(fd);
  }
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  static std::string Answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }
  bool running() const { return _port != 0; }
  std::string url(const std::string& path = "/rc.json") const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  int requests() const { return _requests; }

 private:
  void Serve() {
    std::vector<int> held;
    for (;;) {
      pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || fds[1].revents) break;
      const int client = accept(_listen, nullptr, nullptr);
      if (client < 0) continue;
      ++_requests;
      if (_response.empty()) {
        held.push_back(client);  // read nothing, say nothing
        continue;
      }
      ReadRequest(client);
      for (size_t sent = 0; sent < _response.size();) {
        const ssize_t n = send(client, _response.data() + sent, _response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(client);
    }
    for (const int fd : held) close(fd);
  }
  // Up to the blank line that ends the headers (a GET has no body).
  static void ReadRequest(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
  }

  std::string _response;
  int _listen = -1;
  int _wake[2] = {-1, -1};
  int _port = 0;
  std::atomic<int> _requests{0};
  std::thread _thread;
};

}  // namespace ServiceTests
