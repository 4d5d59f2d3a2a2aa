/*
 * Turns JSON text into a flat map of strings, collecting into a local map that replaces the
 * caller's only once every value has passed.
 */
#include "services/RemoteConfig/RemoteConfigDocument.h"

#include <nlohmann/json.hpp>

namespace Services {

bool ParseRemoteConfigDocument(const std::string& text, RemoteConfigValues& values, std::string& error) {
  // Exceptions are off, so bad JSON comes back as a discarded value.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "the document is not JSON";
    return false;
  }
  if (!document.is_object()) {
    error = std::string("the document is a JSON ") + document.type_name() + ", not an object of key -> text";
    return false;
  }
  RemoteConfigValues parsed;
  for (const auto& [key, value] : document.items()) {
    if (value.is_string()) {
      parsed[key] = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      // Written from the parsed number, not copied from the source: 1.50 becomes "1.5".
      parsed[key] = value.dump();
    } else {
      error = "the value of \"" + key + "\" is a JSON " + value.type_name() + ", not text, a number or a bool";
      return false;
    }
  }
  values = std::move(parsed);
  return true;
}

}  // namespace Services
