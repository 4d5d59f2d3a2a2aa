#include "app/EventsTool.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/Journal/ServiceJournal.h"

namespace App {
namespace {

using Services::ServiceJournal;
using Services::ServiceRecord;

struct Query {
  std::string service, name;
  std::string since;  // as given
  bool json = false;
};

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Digits at `text[at..at+n)` as a number in [min, max].
bool Field(const std::string& text, size_t at, size_t n, int min, int max, int& out) {
  if (at + n > text.size() || !AllDigits(text.substr(at, n))) return false;
  out = std::stoi(text.substr(at, n));
  return out >= min && out <= max;
}

// "YYYY-MM-DD" with an optional "THH:MM", ":SS", ".mmm" and "Z", as UTC milliseconds.
std::optional<int64_t> UtcTime(const std::string& t) {
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!Field(t, 0, 4, 1970, 9999, y) || t.size() < 10 || t[4] != '-' || !Field(t, 5, 2, 1, 12, mo) || t[7] != '-' ||
      !Field(t, 8, 2, 1, 31, d))
    return std::nullopt;
  size_t at = 10;
  if (at < t.size() && (t[at] == 'T' || t[at] == ' ')) {
    if (!Field(t, at + 1, 2, 0, 23, h) || at + 3 >= t.size() || t[at + 3] != ':' || !Field(t, at + 4, 2, 0, 59, mi))
      return std::nullopt;
    at += 6;
    if (at < t.size() && t[at] == ':') {
      if (!Field(t, at + 1, 2, 0, 60, s)) return std::nullopt;
      at += 3;
      if (at < t.size() && t[at] == '.') {
        if (!Field(t, at + 1, 3, 0, 999, ms)) return std::nullopt;
        at += 4;
      }
    }
  }
  if (at < t.size() && t[at] == 'Z') ++at;
  if (at != t.size()) return std::nullopt;
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  const time_t seconds = timegm(&tm);
  return static_cast<int64_t>(seconds) * 1000 + ms;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// WHEN as UTC milliseconds; nullopt when it has no form this tool reads.
std::optional<int64_t> SinceMs(const std::string& when, int64_t now) {
  if (AllDigits(when)) {
    int64_t ms = 0;
    const auto [end, ec] = std::from_chars(when.data(), when.data() + when.size(), ms);
    return ec == std::errc() && end == when.data() + when.size() ? std::optional<int64_t>(ms) : std::nullopt;
  }
  const std::string digits = when.empty() ? "" : when.substr(0, when.size() - 1);
  const char unit = when.empty() ? 0 : when.back();
  const int64_t scale = unit == 's' ? 1000 : unit == 'm' ? 60000 : unit == 'h' ? 3600000 : unit == 'd' ? 86400000 : 0;
  if (scale && AllDigits(digits) && digits.size() <= 9) return now - std::stoll(digits) * scale;
  return UtcTime(when);
}

std::string ParseQuery(const std::vector<std::string>& words, Query& q) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::string* target = w == "--service" ? &q.service : w == "--name" ? &q.name : w == "--since" ? &q.since : nullptr;
    if (w == "--json") {
      if (q.json) return "--json is given twice";
      q.json = true;
      continue;
    }
    if (!target) return "events does not know '" + w + "'";
    if (i + 1 >= words.size()) return w + " needs a value";
    if (!target->empty()) return w + " is given twice";
    *target = words[++i];
    if (target->empty()) return w + " needs a value, not an empty word";
  }
  if (!q.service.empty() && q.service != "analytics" && q.service != "attribution" && q.service != "crash" &&
      q.service != "native")
    return "--service takes analytics, attribution, crash or native, not '" + q.service + "'";
  if (!q.since.empty() && !SinceMs(q.since, 0))
    return "--since takes milliseconds since 1970, a UTC date or time such as 2024-05-01T12:30:00Z, or a span such "
           "as 15m, 2h or 7d; not '" + q.since + "'";
  return "";
}

bool Matches(const ServiceRecord& r, const Query& q, std::optional<int64_t> since) {
  if (!q.service.empty() && r.service != q.service) return false;
  if (since && r.timeMs < *since) return false;
  if (q.name.empty()) return true;
  if (q.name.back() == '*') return r.name.rfind(q.name.substr(0, q.name.size() - 1), 0) == 0;
  return r.name == q.name;
}

std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TimeText(int64_t ms) {
  const time_t seconds = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
  return text;
}

std::string ParameterText(const Services::AnalyticsParameter& p) {
  std::string value = "(no value)";
  if (const auto* i = std::get_if<int64_t>(&p.value)) value = std::to_string(*i);
  if (const auto* d = std::get_if<double>(&p.value)) value = nlohmann::json(*d).dump();
  if (const auto* s = std::get_if<std::string>(&p.value)) value = Quoted(*s);
  return p.name + "=" + value;
}

std::string RecordLine(const ServiceRecord& r) {
  std::string line = "#" + std::to_string(r.seq) + "  " + TimeText(r.timeMs) + "  " + r.service + "  " + r.kind;
  if (!r.name.empty()) line += "  " + Quoted(r.name);
  if (r.value) line += " = " + Quoted(*r.value);
  for (const auto& p : r.parameters) line += "  " + ParameterText(p);
  return line + "\n";
}

std::string Summary(const ServiceJournal::Reading& reading) {
  std::string text;
  if (reading.dropped) text += "# " + std::to_string(reading.dropped) + " older records were dropped to keep the journal small\n";
  if (reading.missing) text += "# " + std::to_string(reading.missing) + " records are missing (not written or unreadable)\n";
  for (const std::string& note : reading.notes) text += "# " + note + "\n";
  return text;
}

std::string JsonOutput(const std::vector<const ServiceRecord*>& shown, const ServiceJournal::Reading& reading) {
  std::string text = "{\"records\": [";
  for (size_t i = 0; i < shown.size(); ++i) text += (i ? ",\n  " : "\n  ") + Services::RecordJson(*shown[i]);
  text += shown.empty() ? "]" : "\n]";
  nlohmann::json notes = reading.notes;
  text += ", \"dropped\": " + std::to_string(reading.dropped) + ", \"missing\": " + std::to_string(reading.missing) +
          ", \"torn\": " + std::to_string(reading.torn) + ", \"damaged\": " + std::to_string(reading.damaged) +
          ", \"notes\": " + notes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}\n";
  return text;
}

}  // namespace

std::string EventsWordsProblem(const std::vector<std::string>& words) {
  Query q;
  return ParseQuery(words, q);
}

int RunEventsTool(const std::filesystem::path& dataDir, const std::vector<std::string>& words, std::string& out) {
  Query q;
  if (const std::string problem = ParseQuery(words, q); !problem.empty()) {
    std::fprintf(stderr, "blockpuzzle events: %s\n", problem.c_str());
    return 2;
  }
  const std::optional<int64_t> since = q.since.empty() ? std::nullopt : SinceMs(q.since, NowMs());
  const ServiceJournal::Reading reading = ServiceJournal::Read(ServiceJournal::FolderIn(dataDir));
  std::vector<const ServiceRecord*> shown;
  for (const ServiceRecord& r : reading.records)
    if (Matches(r, q, since)) shown.push_back(&r);
  if (q.json) {
    out = JsonOutput(shown, reading);
    return 0;
  }
  out.clear();
  for (const ServiceRecord* r : shown) out += RecordLine(*r);
  if (shown.empty()) out += "# no records" + std::string(reading.records.empty() ? "" : " match") + " in " +
                            ServiceJournal::FolderIn(dataDir).string() + "\n";
  out += Summary(reading);
  return 0;
}

}  // namespace App
