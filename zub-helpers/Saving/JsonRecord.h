#pragma once
// ZUB_JSON_RECORD(Type, field, ...): the JSON form of a saved record, as the SDK's serializer
// writes it: one member per listed field, named exactly as the field, in the listed order.
// Reading takes the members that are present (a missing member leaves the field as it is,
// members the record does not have are ignored) and fails when the JSON is not an object or a
// member has the wrong type. Use it at namespace scope, next to the record.
//
// An absent value (std::optional without a value) is written as null and read back from null.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
  template <class Json>
  static void to_json(Json& json, const std::optional<T>& value) {
    if (value) json = *value;
    else json = nullptr;
  }
  template <class Json>
  static void from_json(const Json& json, std::optional<T>& value) {
    if (json.is_null()) value.reset();
    else value = json.template get<T>();
  }
};
}  // namespace nlohmann

#define ZUB_JSON_RECORD_TO(field) zub_json[#field] = zub_record.field;
#define ZUB_JSON_RECORD_FROM(field) \
  if (const auto zub_member = zub_json.find(#field); zub_member != zub_json.end()) zub_member->get_to(zub_record.field);

#define ZUB_JSON_RECORD(Type, ...)                                                                         \
  inline void to_json(nlohmann::ordered_json& zub_json, const Type& zub_record) {                          \
    zub_json = nlohmann::ordered_json::object();                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZUB_JSON_RECORD_TO, __VA_ARGS__))                             \
  }                                                                                                        \
  inline void from_json(const nlohmann::ordered_json& zub_json, Type& zub_record) {                        \
    if (!zub_json.is_object()) throw std::invalid_argument(std::string(#Type " must be a JSON object, not ") + zub_json.type_name()); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZUB_JSON_RECORD_FROM, __VA_ARGS__))                           \
  }
