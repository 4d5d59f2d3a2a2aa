#include "app/EventsTool.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"
#include "services/Crashes/LocalCrashReporter.h"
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

// "YYYY-MM-DD" with an optional "THH:MM" (or " HH:MM"), ":SS", ".mmm" and "Z", as UTC
// milliseconds from 1970 on; a date that does not exist is refused.
std::optional<int64_t> UtcTime(std::string t) {
  if (!t.empty() && t.back() == 'Z') t.pop_back();
  if (t.size() == 10) t += "T00:00";
  if (t.size() > 10 && t[10] == ' ') t[10] = 'T';
  const std::optional<int64_t> ms = Engine::Clock::ParseIsoMoment(t + "Z");
  return ms && *ms >= 0 ? ms : std::nullopt;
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
      q.service != "native" && q.service != "remote_config" && q.service != "ads")
    return "--service takes analytics, attribution, crash, native, remote_config or ads, not '" + q.service + "'";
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
  const std::optional<Engine::CalendarParts> t = Engine::Clock::Utc(ms);
  if (!t) return std::to_string(ms) + " ms";  // a stamp no calendar here can show
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03dZ", t->year, t->month, t->day, t->hour, t->minute,
                t->second, t->millisecond);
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

// One journal the listing reads: its name in the output, its folder and what was read.
struct Source {
  std::string name;
  std::filesystem::path folder;
  ServiceJournal::Reading reading;
};

// The main journal unless only the crash reporter is asked for; the crash journal unless
// another service is. The first is the one the top-level counts describe.
std::vector<Source> Sources(const std::filesystem::path& dataDir, const Query& q) {
  std::vector<Source> sources;
  if (q.service != "crash") sources.push_back({"main", ServiceJournal::FolderIn(dataDir), {}});
  if (q.service.empty() || q.service == "crash") sources.push_back({"crash", Services::LocalCrashReporter::FolderIn(dataDir), {}});
  for (Source& source : sources) source.reading = ServiceJournal::Read(source.folder);
  return sources;
}

// Two listings in time order as one: a record of `b` goes before `a`'s next only when it is
// strictly older, so equal times keep `a` first, and each keeps its own order even where the
// wall clock stepped back.
std::vector<const ServiceRecord*> Merged(const std::vector<const ServiceRecord*>& a,
                                         const std::vector<const ServiceRecord*>& b) {
  std::vector<const ServiceRecord*> merged;
  merged.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size())
    merged.push_back(j < b.size() && (i == a.size() || b[j]->timeMs < a[i]->timeMs) ? b[j++] : a[i++]);
  return merged;
}

// The matching records of every source, merged by time; on equal times the earlier source's
// record comes first.
std::vector<const ServiceRecord*> Shown(const std::vector<Source>& sources, const Query& q, std::optional<int64_t> since) {
  std::vector<const ServiceRecord*> shown;
  for (const Source& source : sources) {
    std::vector<const ServiceRecord*> mine;
    for (const ServiceRecord& r : source.reading.records)
      if (Matches(r, q, since)) mine.push_back(&r);
    shown = Merged(shown, mine);
  }
  return shown;
}

std::string Summary(const Source& source) {
  const ServiceJournal::Reading& reading = source.reading;
  // The main journal's lines read as they always did; the crash journal's say whose they are.
  const std::string head = std::string("# ") + (source.name == "crash" ? "crash journal: " : "");
  std::string text;
  if (reading.dropped) text += head + std::to_string(reading.dropped) + " older records were dropped to keep the journal small\n";
  if (reading.missing) text += head + std::to_string(reading.missing) + " records are missing (not written or unreadable)\n";
  for (const std::string& note : reading.notes) text += head + note + "\n";
  return text;
}

std::string CountsJson(const ServiceJournal::Reading& reading) {
  const nlohmann::json notes = reading.notes;
  return "\"dropped\": " + std::to_string(reading.dropped) + ", \"missing\": " + std::to_string(reading.missing) +
         ", \"torn\": " + std::to_string(reading.torn) + ", \"damaged\": " + std::to_string(reading.damaged) +
         ", \"notes\": " + notes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonOutput(const std::vector<const ServiceRecord*>& shown, const std::vector<Source>& sources) {
  std::string text = "{\"records\": [";
  for (size_t i = 0; i < shown.size(); ++i) text += (i ? ",\n  " : "\n  ") + Services::RecordJson(*shown[i]);
  text += shown.empty() ? "]" : "\n]";
  text += ", " + CountsJson(sources.front().reading) + ",\n \"journals\": {";
  for (size_t i = 0; i < sources.size(); ++i)
    text += std::string(i ? ", " : "") + Quoted(sources[i].name) + ": {\"folder\": " + Quoted(sources[i].folder.string()) +
            ", " + CountsJson(sources[i].reading) + "}";
  return text + "}}\n";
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
  const std::optional<int64_t> since = q.since.empty() ? std::nullopt : SinceMs(q.since, Engine::Clock::NowMillis());
  const std::vector<Source> sources = Sources(dataDir, q);
  const std::vector<const ServiceRecord*> shown = Shown(sources, q, since);
  if (q.json) {
    out = JsonOutput(shown, sources);
    return 0;
  }
  out.clear();
  for (const ServiceRecord* r : shown) out += RecordLine(*r);
  if (shown.empty()) {
    bool any = false;
    std::string folders;
    for (const Source& source : sources) {
      any = any || !source.reading.records.empty();
      folders += (folders.empty() ? "" : " or ") + source.folder.string();
    }
    out += "# no records" + std::string(any ? " match" : "") + " in " + folders + "\n";
  }
  for (const Source& source : sources) out += Summary(source);
  return 0;
}

}  // namespace App
