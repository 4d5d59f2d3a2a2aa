/*
 * Answers calls made by Java method name from a table that pairs each name with its argument types
 * and a function. Invoke looks the name up, checks the arguments, and only then runs the function,
 * which is why the functions can unpack their arguments without testing them. The answers come
 * from the app's locale, the preferences store and the ad view density, and one method writes to
 * the main service journal. Unknown names and mismatched arguments end in an AndroidException.
 */
#include "services/Local/ZUBNativeMiscAndroid.h"

#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "services/Ads/LocalBannerView.h"
#include "services/Local/LocalServices.h"

namespace Services {
namespace {

using Engine::AndroidArgs;
using Engine::AndroidValue;
using Engine::Preferences;

// Whether an argument is of one Java type.
using ArgType = bool (*)(const AndroidValue&);

// Turns the variant test into a plain function whose address fits ArgType, so a signature can be
// written as a list of such checks.
template <typename T>
bool Is(const AndroidValue& value) {
  return std::holds_alternative<T>(value);
}

constexpr ArgType kBool = Is<bool>, kInt = Is<int32_t>, kString = Is<std::string>;

// Throws as Java does for a call whose arguments match no overload.
void Expect(const std::string& method, const AndroidArgs& args, const std::vector<ArgType>& types) {
  // The count is compared first, and the loop stops as soon as match is false, so args[i] is never
  // read past its end. No conversion is tried: an int given for a bool is a mismatch.
  bool match = args.size() == types.size();
  for (size_t i = 0; match && i < types.size(); ++i) match = types[i](args[i]);
  if (match) return;
  std::string got;
  for (const AndroidValue& arg : args) got += std::string(got.empty() ? "" : ", ") + Engine::AndroidTypeName(arg);
  throw Engine::AndroidException("NoSuchMethodError: " + method + "(" + got + ")");
}

// True only for an entry of exactly this type, so a caller reads a value just when one of the
// right kind is there. The store is asked about the key only once it is known to be open; a closed
// one logs a warning on each read.
bool Holds(const std::string& key, Preferences::Type type) {
  if (!Preferences::IsOpen()) {
    Engine::Log::Warning("[ZUBNativeMiscAndroid] - the default shared preferences are not open; \"" + key +
                         "\" reads as its default");
    return false;
  }
  return Preferences::TypeOf(key) == type;
}

AndroidValue SharedString(const AndroidArgs& a) {
  const std::string& key = std::get<std::string>(a[0]);
  return Holds(key, Preferences::Type::String) ? Preferences::GetString(key) : std::get<std::string>(a[1]);
}

// There is no separate bool entry, so -1 stands for no usable value. A stored 1 gives true and 0
// gives false; a missing key, a text entry or a stored 5 gives the caller's default.
AndroidValue SharedBool(const AndroidArgs& a) {
  const std::string& key = std::get<std::string>(a[0]);
  const int stored = Holds(key, Preferences::Type::Int) ? Preferences::GetInt(key, -1) : -1;
  return stored == 0 || stored == 1 ? AndroidValue(stored == 1) : a[1];
}

// Returns a[1] unchanged when there is no int entry; Expect has already made sure that it is an
// int itself.
AndroidValue SharedInt(const AndroidArgs& a) {
  const std::string& key = std::get<std::string>(a[0]);
  return Holds(key, Preferences::Type::Int) ? AndroidValue(int32_t{Preferences::GetInt(key)}) : a[1];
}

AndroidValue KeywordCheck(const AndroidArgs& a) {
  const bool applies = std::get<bool>(a[1]);
  // Without installed local services there is no journal, and the call does nothing but return an
  // empty value.
  if (ServiceJournal* journal = LocalJournal())
    journal->Append("native", "keyword_check", std::get<std::string>(a[0]), {}, applies ? "true" : "false");
  return {};
}

struct Method {
  std::vector<ArgType> types;
  std::function<AndroidValue(const AndroidArgs&)> run;
};

// Built on the first call and shared by every object of the class. A name maps to one signature,
// so a second overload under the same name would need a different table.
const std::map<std::string, Method>& Methods() {
  static const std::map<std::string, Method> methods = {
      {"nativeLogAndroid", {{kString}, [](const AndroidArgs& a) {
         Engine::Log::Info(std::get<std::string>(a[0]));
         return AndroidValue();
       }}},
      {"nativeGetLocaleString", {{}, [](const AndroidArgs&) {
         std::string name = Engine::AppInfo::locale().cultureName;
         // Java joins language and country with an underscore, so "pt-BR" becomes "pt_BR"; a name
         // without a dash stays as it is.
         for (char& c : name) c = c == '-' ? '_' : c;
         return AndroidValue(name);
       }}},
      {"nativeGetLocaleLanguageCode", {{}, [](const AndroidArgs&) { return AndroidValue(Engine::AppInfo::locale().languageCode); }}},
      {"nativeScreenDensityScale", {{}, [](const AndroidArgs&) { return AndroidValue(AdViewDensity()); }}},
      {"nativeZUBALCustAdSendKWCheckNotifForALAdId", {{kString, kBool}, KeywordCheck}},
      {"nativeGetCarrierGeo", {{}, [](const AndroidArgs&) { return AndroidValue(std::string()); }}},
      {"nativeGetLocaleGeo", {{}, [](const AndroidArgs&) {
         return AndroidValue(ZUBNativeMiscAndroid::CountryOf(Engine::AppInfo::locale().cultureName));
       }}},
      {"nativeGetDefSharedPrefString", {{kString, kString}, SharedString}},
      {"nativeGetDefSharedPrefBoolean", {{kString, kBool}, SharedBool}},
      {"nativeGetDefSharedPrefInt", {{kString, kInt}, SharedInt}},
  };
  return methods;
}

}  // namespace

void ZUBNativeMiscAndroid::Register() {
  Engine::AndroidClass::Register(kClassName, std::make_shared<Engine::AndroidClassOf>([](const AndroidArgs& args) {
    // The constructor follows the same rule as the methods: arguments that fit no signature throw
    // instead of being ignored.
    if (!args.empty()) throw Engine::AndroidException("NoSuchMethodError: ZUBNativeMiscAndroid takes no arguments");
    return std::make_shared<ZUBNativeMiscAndroid>();
  }));
}

AndroidValue ZUBNativeMiscAndroid::Invoke(const std::string& method, const AndroidArgs& args) {
  const auto found = Methods().find(method);
  if (found == Methods().end()) throw Engine::AndroidException("NoSuchMethodError: " + method);
  // Has to come before run: the functions index the arguments and call std::get on them, relying
  // on this check for count and types.
  Expect(method, args, found->second.types);
  return found->second.run(args);
}

AndroidValue ZUBNativeMiscAndroid::GetField(const std::string& field) {
  if (field != "ctx") throw Engine::AndroidException("NoSuchFieldError: " + field);
  return _ctx;
}

void ZUBNativeMiscAndroid::SetField(const std::string& field, const AndroidValue& value) {
  if (field != "ctx") throw Engine::AndroidException("NoSuchFieldError: " + field);
  // Stored without a type check, and GetField returns the same value; nothing else in this class
  // reads it.
  _ctx = value;
}

// Takes what follows the first dash and accepts exactly two ASCII letters. "pt-br" gives "BR",
// "es-419" fails on its length, and "en" has no dash, so both of those give an empty string.
std::string ZUBNativeMiscAndroid::CountryOf(const std::string& cultureName) {
  const size_t dash = cultureName.find('-');
  if (dash == std::string::npos) return "";
  std::string country = cultureName.substr(dash + 1);
  if (country.size() != 2) return "";
  for (char& c : country) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "";
    // Past the letter check, a code of 'a' or above can only be lower case, as ASCII capitals come
    // earlier; 'b' becomes 'B', and the result does not depend on the C locale.
    if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');
  }
  return country;
}

}  // namespace Services
