#include "app/PrefsTool.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/TextFile.h"
#include "engine/platform/Preferences.h"

namespace App {
namespace {

using Engine::Preferences;
using nlohmann::json;

const char* const kUsage = "usage: prefs dump | prefs set KEY int|float|string VALUE | prefs import FILE.json";
// A file of {"KEY": {"type": T, "value": V}} nests two levels; anything far deeper is no import
// file, and deep values would overflow the stack of any recursive walk (printing, freeing).
constexpr int kMaxDepth = 16;
constexpr size_t kExcerptBytes = 48;
// Values below this round to a finite float (FLT_MAX plus half its last step); at it and above,
// to infinity.
constexpr double kFloatLimit = 0x1.ffffffp+127;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "blockpuzzle prefs: %s\n", message.c_str());
  return status;
}

int CannotSave() {
  const std::string where = Preferences::FilePath().empty() ? std::string("the data folder") : Preferences::FilePath();
  return Fail(1, "cannot save to " + where + ": " + Preferences::NotSavingReason() + "; nothing changed");
}

// At most kExcerptBytes of `text`, cut before a UTF-8 sequence so the message stays readable.
std::string Excerpt(const std::string& text) {
  if (text.size() <= kExcerptBytes) return text;
  size_t cut = kExcerptBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

std::string Excerpt(const json& value) { return Excerpt(value.dump(-1, ' ', false, json::error_handler_t::replace)); }

std::string Quoted(const std::string& key) { return "'" + Excerpt(key) + "'"; }

std::string CheckInt(const std::string& key, const json& value) {
  if (!value.is_number_integer()) return Quoted(key) + ": an int needs a whole number, not " + Excerpt(value);
  // An unsigned JSON number read as signed would wrap (2^64 - 1 becomes -1).
  const bool fits = value.is_number_unsigned()
                        ? value.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())
                        : value.get<long long>() >= std::numeric_limits<int>::min() &&
                              value.get<long long>() <= std::numeric_limits<int>::max();
  return fits ? "" : Quoted(key) + ": " + Excerpt(value) + " does not fit a 32-bit int";
}

std::string CheckFloat(const std::string& key, const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "inf" || text == "-inf" || text == "nan") return "";
  }
  if (!value.is_number()) return Quoted(key) + ": a float needs a number, \"inf\", \"-inf\" or \"nan\", not " + Excerpt(value);
  if (!(std::fabs(value.get<double>()) < kFloatLimit)) return Quoted(key) + ": " + Excerpt(value) + " is past the float range";
  return "";
}

// `value` as the stored type; "" on success.
std::string Check(const std::string& key, const std::string& type, const json& value) {
  if (type == "int") return CheckInt(key, value);
  if (type == "float") return CheckFloat(key, value);
  if (type == "string") return value.is_string() ? "" : Quoted(key) + ": a string needs text, not " + Excerpt(value);
  return Quoted(key) + ": unknown type " + Quoted(type) + " (int, float or string)";
}

float FloatOf(const json& value) {
  if (!value.is_string()) return value.get<float>();
  const auto& text = value.get_ref<const std::string&>();
  if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
  return text == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

// The float as its shortest decimal form, so the dump shows 0.1 and not 0.10000000149011612.
json FloatJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double shortest = f;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

void Write(const PrefsEntry& e) {
  if (e.type == "int")
    Preferences::SetInt(e.key, e.value.get<int>());
  else if (e.type == "float")
    Preferences::SetFloat(e.key, FloatOf(e.value));
  else
    Preferences::SetString(e.key, e.value.get<std::string>());
}

// Writes the entries as one batch that must reach the file; the exit status.
int Store(const std::vector<PrefsEntry>& entries) {
  if (!Preferences::Saving()) return CannotSave();
  Preferences::Batch batch;
  for (const PrefsEntry& e : entries) Write(e);
  if (!batch.Commit()) return CannotSave();
  Preferences::Save();
  return Preferences::Saving() ? 0 : CannotSave();
}

// The command-line text of a value, as the JSON value its type stores.
std::string ParseValue(const std::string& type, const std::string& text, json& value) {
  if (type == "string") {
    value = text;
    return "";
  }
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (type == "int") {
    long long v = 0;
    auto [stop, ec] = std::from_chars(begin, end, v);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Quoted(text) + " is not a whole number";
    if (ec == std::errc::result_out_of_range) return Quoted(text) + " does not fit a 32-bit int";
    value = v;
    return "";
  }
  if (type == "float") {
    if (text == "inf" || text == "-inf" || text == "nan") return value = text, "";
    double v = 0;
    auto [stop, ec] = std::from_chars(begin, end, v);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Quoted(text) + " is not a number";
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) return Quoted(text) + " is past the float range";
    value = v;
    return "";
  }
  return "unknown type " + Quoted(type) + " (int, float or string)";
}

int Set(const std::vector<std::string>& words) {
  json value;
  if (std::string problem = ParseValue(words[2], words[3], value); !problem.empty()) return Fail(2, problem);
  PrefsEntry e{words[1], words[2], value};
  if (std::string problem = Check(e.key, e.type, e.value); !problem.empty()) return Fail(2, problem);
  return Store({e});
}

int Import(const std::string& path) {
  std::string text, error;
  if (!ReadTextFile(path, text, error)) return Fail(2, error + "; nothing changed");
  const json file = ParsePrefsImport(text, error);
  if (file.is_discarded()) return Fail(2, path + " " + error + "; nothing changed");
  std::vector<PrefsEntry> entries;
  if (std::string problem = ReadPrefsImport(file, entries); !problem.empty())
    return Fail(2, path + ": " + problem + "; nothing changed");
  return Store(entries);
}

}  // namespace

std::string PrefsWordsProblem(const std::vector<std::string>& words) {
  const bool known = words.size() == 1 ? words[0] == "dump"
                     : words.size() == 4 ? words[0] == "set"
                     : words.size() == 2 ? words[0] == "import"
                                         : false;
  if (known) return "";
  return (words.empty() ? std::string("'prefs' needs a command") : "'prefs " + Excerpt(words[0]) + "' is not a command") +
         " (" + kUsage + ")";
}

bool PrefsCommandChanges(const std::vector<std::string>& words) { return !words.empty() && words[0] != "dump"; }

std::string DumpPrefs() {
  // A map, not the order-keeping object: that one finds each key by a linear search, so a dump
  // grew with the square of the keys. Its order is the store's: by key, bytewise.
  json all = json::object();
  for (const Preferences::Entry& e : Preferences::All()) {
    json& item = all[e.key];
    item["type"] = Preferences::TypeName(e.type);
    if (e.type == Preferences::Type::Int)
      item["value"] = e.intValue;
    else if (e.type == Preferences::Type::Float)
      item["value"] = FloatJson(e.floatValue);
    else
      item["value"] = e.stringValue;
  }
  return all.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

json ParsePrefsImport(const std::string& text, std::string& error) {
  bool tooDeep = false;
  // Past the bound nothing more is kept, so no deep value is ever built.
  const json::parser_callback_t bound = [&tooDeep](int depth, json::parse_event_t, json&) {
    tooDeep |= depth > kMaxDepth;
    return !tooDeep;
  };
  try {
    json file = json::parse(text, bound);
    if (!tooDeep) return file;
    error = "nests deeper than " + std::to_string(kMaxDepth) + " levels";
  } catch (const json::parse_error& e) {
    error = "is not JSON (at byte " + std::to_string(e.byte) + ")";
  }
  return json(json::value_t::discarded);
}

std::string ReadPrefsImport(const json& file, std::vector<PrefsEntry>& entries) {
  entries.clear();
  if (!file.is_object()) return "the file must hold one JSON object of keys";
  for (const auto& [key, item] : file.items()) {
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string() || !item.contains("value"))
      return Quoted(key) + " must be {\"type\": \"int\"|\"float\"|\"string\", \"value\": V}";
    PrefsEntry e{key, item["type"].get<std::string>(), item["value"]};
    if (std::string problem = Check(key, e.type, e.value); !problem.empty()) {
      entries.clear();
      return problem;
    }
    entries.push_back(e);
  }
  return "";
}

int RunPrefsTool(const std::vector<std::string>& words, std::string& out) {
  if (std::string problem = PrefsWordsProblem(words); !problem.empty()) return Fail(2, problem);
  if (words[0] == "dump") {
    out = DumpPrefs();
    return 0;
  }
  return words[0] == "set" ? Set(words) : Import(words[1]);
}

}  // namespace App
