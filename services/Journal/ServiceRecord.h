#pragma once
// One thing an outside service was told, as the local services keep it: an event with its
// parameters, a user property, an id, a switch, a breadcrumb, a custom key, a non-fatal error.
//
// On disk a record is one line: eight hex digits of a checksum of the JSON text, a space, the
// JSON text, a newline. A line cut short by a killed writer, or damaged later, fails the
// checksum (or lacks its newline) and is never taken for a record.
// Depends on: the analytics parameter type.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/Analytics/AnalyticsService.h"

namespace Services {

struct ServiceRecord {
  uint64_t seq = 0;     // 1, 2, 3... in call order across launches
  int64_t timeMs = 0;   // wall clock, ms since 1970 UTC
  std::string service;  // "analytics", "attribution", "crash", "native"
  std::string kind;     // "event", "user_property", "user_id", "breadcrumb"...
  std::string name;     // event name, property or key name, breadcrumb line
  std::optional<std::string> value;  // the one value of a property, id, key or switch
  // Typed for analytics (int, float, text, text without value); text for attribution.
  std::vector<AnalyticsParameter> parameters;
  bool operator==(const ServiceRecord&) const = default;
};

// The line for `record`, newline included. Text that is not valid UTF-8 is written with U+FFFD
// in place of each bad byte; floats that are not finite as "nan", "inf", "-inf".
std::string EncodeRecordLine(const ServiceRecord& record);

// The record as one JSON object: {"seq", "time", "service", "kind", "name", "value" (when
// present), "params": [{"name", "type", "value" (not for "none")}]}.
std::string RecordJson(const ServiceRecord& record);

enum class LineVerdict { Record, Torn, Damaged };
// `line` without its newline. Torn when its text stops short (a writer killed mid-line, then a
// later launch went on after it); Damaged when the checksum fails otherwise or the JSON is no
// record.
LineVerdict DecodeRecordLine(const std::string& line, ServiceRecord& record);

// "int", "float", "text" or "none".
const char* ParameterTypeName(const AnalyticsParameter& parameter);

}  // namespace Services
