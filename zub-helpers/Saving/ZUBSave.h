#pragma once
// The SDK's key-value save store: a static facade over the platform's SaveBridge. A key is
// stored exactly as given; a missing key yields the caller's default, which is never written.
// Every save goes straight to the bridge.
//
// Stored values that cannot be read (text that does not parse as the asked number, JSON that
// does not fit the type, an entry of another type, a failing bridge) never reach the caller
// as an error: the load returns the caller's default, logs the key and the reason once per key,
// and leaves the stored text as it is. A failing save is logged.
//
// JSON: records through their to_json/from_json for nlohmann::ordered_json (member order
// kept; see JsonRecord.h), lists as arrays, dictionaries as objects whose member names are the
// keys (numbers as their decimal text). No indentation.
//
// Main thread only. InitializeBridge must run before any other call (asserted).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "zub-helpers/Decimal.h"
#include "zub-helpers/Saving/SaveBridge.h"

namespace ZUB::Saving {

class ZUBSave {
 public:
  // The bridge in use; empty until InitializeBridge has run.
  static inline std::unique_ptr<SaveBridge> Bridge;

  // Once per process: creates this platform's bridge (Android on Android, the engine
  // preferences elsewhere, which must be open: Engine::Preferences::Open) and initializes it.
  // Later calls return at once. A bridge that fails to start is logged; loads then give
  // their defaults.
  static void InitializeBridge();
  // Replaces the bridge with `bridge` and initializes it (tests and tools).
  static void InstallBridge(std::unique_ptr<SaveBridge> bridge);

  static void SaveString(const std::string& key, const std::string& value);
  static void SaveBool(const std::string& key, bool value);
  static void SaveInt(const std::string& key, int32_t value);
  static void SaveLong(const std::string& key, int64_t value);
  static void SaveFloat(const std::string& key, float value);
  static void SaveDouble(const std::string& key, double value);
  static void SaveDecimal(const std::string& key, const Decimal& value);

  static std::string LoadString(const std::string& key, const std::string& defaultValue = "");
  static bool LoadBool(const std::string& key, bool defaultValue = false);
  static int32_t LoadInt(const std::string& key, int32_t defaultValue = 0);
  static int64_t LoadLong(const std::string& key, int64_t defaultValue = 0);
  static float LoadFloat(const std::string& key, float defaultValue = 0.0f);
  static double LoadDouble(const std::string& key, double defaultValue = 0.0);
  static Decimal LoadDecimal(const std::string& key, const Decimal& defaultValue = Decimal(0));

  template <class T>
  static void SaveJsonObject(const std::string& key, const T& value) {
    SaveJson(key, [&] { return nlohmann::ordered_json(value); });
  }
  template <class T>
  static T LoadJsonObject(const std::string& key, T defaultValue) {
    T loaded = defaultValue;
    LoadJson(key, [&](const nlohmann::ordered_json& json) { loaded = json.get<T>(); });
    return loaded;
  }

  template <class T>
  static void SaveList(const std::string& key, const std::vector<T>& list) {
    SaveJsonObject(key, list);
  }
  template <class T>
  static std::vector<T> LoadList(const std::string& key, std::vector<T> defaultValue) {
    return LoadJsonObject(key, std::move(defaultValue));
  }

  template <class K, class V>
  static void SaveDictionary(const std::string& key, const std::map<K, V>& dictionary) {
    SaveJson(key, [&] {
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      for (const auto& [name, value] : dictionary) object[MemberName(name)] = value;
      return object;
    });
  }
  template <class K, class V>
  static std::map<K, V> LoadDictionary(const std::string& key, std::map<K, V> defaultValue) {
    std::map<K, V> loaded = defaultValue;
    LoadJson(key, [&](const nlohmann::ordered_json& json) {
      if (!json.is_object()) throw std::invalid_argument("a dictionary must be a JSON object");
      std::map<K, V> read;
      for (const auto& [name, value] : json.items()) read.emplace(KeyFromMemberName<K>(name), value.template get<V>());
      loaded = std::move(read);
    });
    return loaded;
  }

  static bool KeyExists(const std::string& key);
  static std::string LoadNativeDataAsJSONString(const std::string& key, const std::string& defaultValue = "");

  // Logs once per key that its stored value cannot be read (used by the loads above and by
  // the saved-record merge).
  static void ReportUnreadable(const std::string& key, const std::string& reason);

 private:
  static inline bool _isInitialized = false;

  static SaveBridge* Ready();
  static void SaveJson(const std::string& key, const std::function<nlohmann::ordered_json()>& make);
  // Reads the key's text and hands its JSON to `read` (which throws when the JSON does not fit).
  static void LoadJson(const std::string& key, const std::function<void(const nlohmann::ordered_json&)>& read);

  static std::string MemberName(const std::string& key) { return key; }
  template <class K>
  static std::string MemberName(const K& key) {
    static_assert(std::is_arithmetic_v<K>, "dictionary keys are text or numbers");
    return nlohmann::ordered_json(key).dump();
  }
  template <class K>
  static K KeyFromMemberName(const std::string& name) {
    if constexpr (std::is_same_v<K, std::string>) {
      return name;
    } else {
      static_assert(std::is_arithmetic_v<K>, "dictionary keys are text or numbers");
      return nlohmann::ordered_json::parse(name).get<K>();
    }
  }
};

}  // namespace ZUB::Saving
