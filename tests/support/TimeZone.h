#pragma once
// Sets the process's time zone for one test and puts the previous one back. POSIX zone
// strings ("XST-2" is two hours east of UTC) need no zone database on the machine.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace TestSupport {

class TimeZone {
 public:
  explicit TimeZone(const char* posixZone) {
    if (const char* old = std::getenv("TZ")) _previous = old;
    ::setenv("TZ", posixZone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (_previous)
      ::setenv("TZ", _previous->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> _previous;
};

}  // namespace TestSupport
