#pragma once
// The desktop side of the SDK's native class "com.zub.helpers.ZUBNativeMiscAndroid", held to the
// contract the SDK relies on on Android. Made with no arguments; the field "ctx" (the activity)
// is kept as set. Methods:
//   nativeLogAndroid(String line)                      the line to Engine::Log::Info
//   nativeGetLocaleString() -> String                  the locale as Java writes it, "pt_BR"
//   nativeGetLocaleLanguageCode() -> String            "pt"
//   nativeScreenDensityScale() -> float                AdViewDensity(): Screen dpi / 160
//   nativeZUBALCustAdSendKWCheckNotifForALAdId(String adUnitId, boolean applies)
//                                                      recorded in the service journal
//                                                      (service "native", kind "keyword_check")
//   nativeGetCarrierGeo() -> String                    "" (a desktop has no carrier)
//   nativeGetLocaleGeo() -> String                     the locale's country, two upper-case
//                                                      letters, or "" when it has none
//   nativeGetDefSharedPref{String,Boolean,Int}(String key, T default) -> T
//                                                      the default shared preferences, kept in
//                                                      Engine::Preferences: a bool is an int
//                                                      entry 0 or 1; a missing key, an entry of
//                                                      another type or a closed store gives the
//                                                      default
// A method it lacks, or arguments of other types, throw AndroidException (NoSuchMethodError), as
// a Java call would. Main thread only.
// Depends on: engine AndroidClass, AppInfo, Preferences, Log; LocalServices (journal),
// LocalBannerView (the density).
#include <string>

#include "engine/platform/AndroidClass.h"

namespace Services {

class ZUBNativeMiscAndroid final : public Engine::AndroidObject {
 public:
  static constexpr const char* kClassName = "com.zub.helpers.ZUBNativeMiscAndroid";
  // Registers the class in Engine::AndroidClass (again: replaces it). The app calls it at start.
  static void Register();

  std::string ClassName() const override { return kClassName; }
  Engine::AndroidValue Invoke(const std::string& method, const Engine::AndroidArgs& args) override;
  Engine::AndroidValue GetField(const std::string& field) override;
  void SetField(const std::string& field, const Engine::AndroidValue& value) override;

  // The locale's country for nativeGetLocaleGeo: "BR" for "pt-BR", "" for "en" or "es-419".
  static std::string CountryOf(const std::string& cultureName);

 private:
  Engine::AndroidValue _ctx;
};

}  // namespace Services
