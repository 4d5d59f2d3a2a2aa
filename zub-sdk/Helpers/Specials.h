#pragma once
// The app's specials: per-platform identifiers (SDK keys of the outside services, ad unit ids,
// the short display name) read by key from one JSON asset per platform
// (assets/specials/android.json, assets/specials/ios.json). Loaded once by the lifecycle,
// read-only afterwards. Keys are case-sensitive. Main thread only.
//
// Failure contract: a missing key, or a value that is not a JSON string, reads as absent and
// is logged with the key. Text that is not one JSON object leaves the table empty and logs the
// failure. Reading before InitializeSpecials yields absent.
// Depends on: engine (Log, AppInfo for the assets folder).
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

class Specials {
 public:
  // Replaces the whole table with the JSON object in `fileText`.
  static void InitializeSpecials(const std::string& fileText);
  // Reads this platform's asset from the assets folder (the Android one on the desktop) and
  // loads it; a missing or unreadable file leaves the table empty and logs.
  static void InitializeSpecialsFromAssets();

  static std::optional<std::string> Get(const std::string& key);

  // The typed form: throws std::out_of_range("Key [" + key + "] does not exist!") for a missing
  // key, and nlohmann's type error when the value does not convert.
  template <class T>
  static T Get(const std::string& key) {
    const auto found = _specials.find(key);
    if (found == _specials.end()) throw std::out_of_range("Key [" + key + "] does not exist!");
    return found->template get<T>();
  }

  // The asset the desktop build loads, relative to the assets folder.
  static constexpr const char* kAndroidAsset = "specials/android.json";
  static constexpr const char* kIosAsset = "specials/ios.json";

 private:
  static inline nlohmann::json _specials = nlohmann::json::object();
  // Keys already reported as unreadable since the last load (each is logged once).
  static inline std::set<std::string> _reportedKeys;
};
