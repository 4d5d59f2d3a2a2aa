#include "app/PrefsTool.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/platform/Preferences.h"

namespace App {
namespace {

using Engine::Preferences;

int Fail(const std::string& message) {
  std::fprintf(stderr, "blockpuzzle prefs: %s\n", message.c_str());
  return 2;
}

// `value` as the stored type; "" on success.
std::string Check(const std::string& key, const std::string& type, const nlohmann::json& value) {
  if (type == "int") {
    if (!value.is_number_integer()) return "'" + key + "': an int needs a whole number, not " + value.dump();
    const auto v = value.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return "'" + key + "': " + value.dump() + " does not fit a 32-bit int";
    return "";
  }
  if (type == "float") {
    if (!value.is_number() || !std::isfinite(value.get<double>())) return "'" + key + "': a float needs a number, not " + value.dump();
    return "";
  }
  if (type == "string") return value.is_string() ? "" : "'" + key + "': a string needs text, not " + value.dump();
  return "'" + key + "': unknown type '" + type + "' (int, float or string)";
}

void Write(const PrefsEntry& e) {
  if (e.type == "int")
    Preferences::SetInt(e.key, e.value.get<int>());
  else if (e.type == "float")
    Preferences::SetFloat(e.key, e.value.get<float>());
  else
    Preferences::SetString(e.key, e.value.get<std::string>());
}

nlohmann::ordered_json Dump() {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const Preferences::Entry& e : Preferences::All()) {
    nlohmann::ordered_json item;
    item["type"] = Preferences::TypeName(e.type);
    if (e.type == Preferences::Type::Int)
      item["value"] = e.intValue;
    else if (e.type == Preferences::Type::Float)
      item["value"] = e.floatValue;
    else
      item["value"] = e.stringValue;
    all[e.key] = item;
  }
  return all;
}

// The command-line text of a value, as the JSON value its type stores.
std::string ParseValue(const std::string& type, const std::string& text, nlohmann::json& value) {
  if (type == "string") {
    value = text;
    return "";
  }
  if (type == "int") {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return "'" + text + "' is not a whole number";
    value = v;
    return "";
  }
  if (type == "float") {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return "'" + text + "' is not a number";
    value = v;
    return "";
  }
  return "unknown type '" + type + "' (int, float or string)";
}

}  // namespace

std::string ReadPrefsImport(const nlohmann::json& file, std::vector<PrefsEntry>& entries) {
  entries.clear();
  if (!file.is_object()) return "the file must hold one JSON object of keys";
  for (const auto& [key, item] : file.items()) {
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string() || !item.contains("value"))
      return "'" + key + "' must be {\"type\": \"int\"|\"float\"|\"string\", \"value\": V}";
    PrefsEntry e{key, item["type"].get<std::string>(), item["value"]};
    if (std::string problem = Check(key, e.type, e.value); !problem.empty()) return problem;
    entries.push_back(e);
  }
  return "";
}

int RunPrefsTool(const std::vector<std::string>& words, std::string& out) {
  const std::string usage = "usage: prefs dump | prefs set KEY int|float|string VALUE | prefs import FILE.json";
  if (words.empty()) return Fail(usage);
  if (words[0] == "dump" && words.size() == 1) {
    out = Dump().dump(2) + "\n";
    return 0;
  }
  if (words[0] == "set" && words.size() == 4) {
    nlohmann::json value;
    if (std::string problem = ParseValue(words[2], words[3], value); !problem.empty()) return Fail(problem);
    PrefsEntry e{words[1], words[2], value};
    if (std::string problem = Check(e.key, e.type, e.value); !problem.empty()) return Fail(problem);
    Write(e);
    Preferences::Save();
    return 0;
  }
  if (words[0] == "import" && words.size() == 2) {
    std::ifstream in(words[1]);
    if (!in) return Fail("cannot read " + words[1] + "; nothing changed");
    std::stringstream text;
    text << in.rdbuf();
    const auto file = nlohmann::json::parse(text.str(), nullptr, false);
    if (file.is_discarded()) return Fail(words[1] + " is not JSON; nothing changed");
    std::vector<PrefsEntry> entries;
    if (std::string problem = ReadPrefsImport(file, entries); !problem.empty())
      return Fail(words[1] + ": " + problem + "; nothing changed");
    Preferences::Batch batch;
    for (const PrefsEntry& e : entries) Write(e);
    batch.Commit();
    Preferences::Save();
    return 0;
  }
  return Fail(usage);
}

}  // namespace App
