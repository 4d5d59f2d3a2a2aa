/*
 * Turns a ServiceRecord into one journal line and back. A line is eight hex digits of checksum, a
 * space, the JSON text and a newline. Decoding takes the line without its newline, compares the
 * checksum first, and only then parses the JSON and fills the record, so that a line cut short can
 * be told from a damaged one.
 */
#include "services/Journal/ServiceRecord.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace Services {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// FNV-1a: enough to tell a cut or damaged line from a whole one, and cheap per record.
uint32_t Checksum(const char* data, size_t size) {
  uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended, which would change the sum; the
  // multiplication wraps at 32 bits.
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 16777619u;
  return hash;
}

// JSON has no number for NaN or the infinities, so they travel as words that ReadFloat turns back.
ordered_json FloatValue(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

ordered_json ParameterJson(const AnalyticsParameter& p) {
  ordered_json out = {{"name", p.name}, {"type", ParameterTypeName(p)}};
  if (const auto* i = std::get_if<int64_t>(&p.value)) out["value"] = *i;
  if (const auto* d = std::get_if<double>(&p.value)) out["value"] = FloatValue(*d);
  if (const auto* s = std::get_if<std::string>(&p.value)) out["value"] = *s;
  return out;
}

bool ReadFloat(const json& v, double& out) {
  if (v.is_number()) return out = v.get<double>(), true;
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "nan") return out = std::numeric_limits<double>::quiet_NaN(), true;
  if (s == "inf" || s == "-inf") return out = (s == "inf" ? 1 : -1) * std::numeric_limits<double>::infinity(), true;
  return false;
}

bool ReadParameter(const json& p, AnalyticsParameter& out) {
  if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type")) return false;
  out.name = p["name"].get<std::string>();
  const std::string type = p["type"].is_string() ? p["type"].get<std::string>() : "";
  // Must come before the value check, because ParameterJson writes no "value" for this type.
  if (type == "none") return out.value = std::monostate{}, true;
  if (!p.contains("value")) return false;
  const json& v = p["value"];
  if (type == "int" && v.is_number_integer()) return out.value = v.get<int64_t>(), true;
  if (type == "text" && v.is_string()) return out.value = v.get<std::string>(), true;
  double d = 0;
  if (type == "float" && ReadFloat(v, d)) return out.value = d, true;
  return false;
}

// Fills `r` as it goes, so after false it may hold a mix of old and new fields.
bool ReadRecord(const json& j, ServiceRecord& r) {
  if (!j.is_object()) return false;
  const auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string()) return false;
    out = j[key].get<std::string>();
    return true;
  };
  // The parser stores a non-negative integer as unsigned, so a seq of -1 is refused while a time
  // before 1970 passes.
  if (!j.contains("seq") || !j["seq"].is_number_unsigned() || !j.contains("time") || !j["time"].is_number_integer())
    return false;
  r.seq = j["seq"].get<uint64_t>();
  r.timeMs = j["time"].get<int64_t>();
  if (!text("service", r.service) || !text("kind", r.kind) || !text("name", r.name)) return false;
  // The caller may pass a used record, and a line without "value" must not inherit the old one.
  r.value.reset();
  if (j.contains("value")) {
    if (!j["value"].is_string()) return false;
    r.value = j["value"].get<std::string>();
  }
  r.parameters.clear();
  if (!j.contains("params") || !j["params"].is_array()) return false;
  for (const json& p : j["params"]) {
    AnalyticsParameter parameter;
    if (!ReadParameter(p, parameter)) return false;
    r.parameters.push_back(std::move(parameter));
  }
  return true;
}

// A record cut short is valid JSON up to its end: the parser fails only there.
bool CutShort(const std::string& line) {
  try {
    const json parsed = json::parse(line.begin() + 9, line.end());
    (void)parsed;
    return false;
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1 and counts the end of input as one more. For a 50-byte body,
    // an error at 51 means the text ran out, while one at 20 means bad content.
    return e.byte > line.size() - 9;
  } catch (const json::exception&) {
    return false;
  }
}

}  // namespace

const char* ParameterTypeName(const AnalyticsParameter& parameter) {
  // The index follows the order of the variant's alternatives. These names are stored in the
  // journal and matched by ReadParameter, so changing one makes existing lines unreadable.
  switch (parameter.value.index()) {
    case 1: return "int";
    case 2: return "float";
    case 3: return "text";
    default: return "none";
  }
}

std::string RecordJson(const ServiceRecord& record) {
  ordered_json j = {{"seq", record.seq},   {"time", record.timeMs}, {"service", record.service},
                    {"kind", record.kind}, {"name", record.name}};
  if (record.value) j["value"] = *record.value;
  ordered_json params = ordered_json::array();
  for (const AnalyticsParameter& p : record.parameters) params.push_back(ParameterJson(p));
  j["params"] = std::move(params);
  // Indent -1 keeps the JSON on one line, and line breaks inside strings are escaped, so the
  // newline can end a record. Invalid UTF-8 is replaced, where the default handler would throw.
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string EncodeRecordLine(const ServiceRecord& record) {
  const std::string body = RecordJson(record);
  // Eight digits, the space and the terminating zero; only the first nine go into the line.
  char sum[10];
  std::snprintf(sum, sizeof sum, "%08x ", Checksum(body.data(), body.size()));
  std::string line;
  line.reserve(body.size() + 10);
  line.append(sum, 9).append(body).push_back('\n');
  return line;
}

LineVerdict DecodeRecordLine(const std::string& line, ServiceRecord& record) {
  // The shortest line that can be checked has eight digits, a space and one byte of JSON.
  if (line.size() < 10 || line[8] != ' ') return LineVerdict::Torn;
  unsigned stored = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = line[i];
    // Only lowercase digits are accepted, as %08x writes them.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return LineVerdict::Damaged;
    stored = stored * 16 + static_cast<unsigned>(digit);
  }
  if (stored != Checksum(line.data() + 9, line.size() - 9)) return CutShort(line) ? LineVerdict::Torn : LineVerdict::Damaged;
  // Parsing without exceptions gives a discarded value on failure. A matching sum proves only that
  // the bytes are unchanged, so the fields are still checked.
  const json j = json::parse(line.begin() + 9, line.end(), nullptr, false);
  return !j.is_discarded() && ReadRecord(j, record) ? LineVerdict::Record : LineVerdict::Damaged;
}

}  // namespace Services
