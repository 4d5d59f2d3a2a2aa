/*
 * Loads the table from one JSON text and answers lookups by key from it. Both loaders leave an
 * empty object behind on failure, so later lookups find nothing. A load also forgets which keys
 * were reported, so the same key can be logged again after it.
 */
#include "zub-sdk/Helpers/Specials.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace {

void ReportOnce(std::set<std::string>& reported, const std::string& key, const std::string& reason) {
  // The insertion doubles as the test: for a key already in the set it yields false, and the
  // warning is skipped even if the reason differs.
  if (!reported.insert(key).second) return;
  Engine::Log::Warning("Specials: key [" + key + "] " + reason + "; reading it as absent");
}

}  // namespace

void Specials::InitializeSpecials(const std::string& fileText) {
  // The old table goes before the parse, so a failed load cannot leave earlier values readable.
  _specials = nlohmann::json::object();
  _reportedKeys.clear();
  // Without exceptions the parser yields a discarded value for malformed text.
  nlohmann::json parsed = nlohmann::json::parse(fileText, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    const std::string what = parsed.is_discarded() ? "is not valid JSON" : std::string("holds a JSON ") + parsed.type_name();
    Engine::Log::Error("Specials: failed to load specials: the asset " + what + ", not one object; the table is empty");
    return;
  }
  _specials = std::move(parsed);
  ZUB_LOGC("Successfully loaded specials.");
}

void Specials::InitializeSpecialsFromAssets() {
  const std::optional<std::string> text = Engine::AppInfo::ReadTextAsset(kAndroidAsset);
  if (!text) {
    _specials = nlohmann::json::object();
    _reportedKeys.clear();
    Engine::Log::Error(std::string("Specials: failed to load specials: cannot read the asset ") + kAndroidAsset +
                       "; the table is empty");
    return;
  }
  InitializeSpecials(*text);
}

std::optional<std::string> Specials::Get(const std::string& key) {
  const auto found = _specials.find(key);
  if (found == _specials.end()) {
    ReportOnce(_reportedKeys, key, "is missing");
    return std::nullopt;
  }
  // An empty string still counts as a string and is returned as present.
  if (!found->is_string()) {
    ReportOnce(_reportedKeys, key, std::string("holds a ") + found->type_name() + ", not a string");
    return std::nullopt;
  }
  return found->get<std::string>();
}
