#pragma once
// The SDK's debug switchboard: its one logging call, the developer-mode switch behind it and
// the ads mode override the ad code reads. The live switches are saved values:
// "isDevModeEnabled" (bool) and "zubAdsMode" (int). Main thread only.
// Depends on: zub-helpers (ZUBSave), engine (Log, AndroidClass), services (the native class).
#include <string>

namespace ZUB::Helpers {

class ZUBDebug {
 public:
  static constexpr bool IS_DEVELOPER = false;
  static constexpr bool SHOW_DEBUG_LOGS_DEV = false;
  enum class AdsMode { AppDefault = 0, ForceOff = 1, ForceOn = 2 };
  static constexpr AdsMode ADS_MODE_DEV = AdsMode::AppDefault;

  // The saved "isDevModeEnabled" (false when absent).
  static bool SHOW_DEBUG_LOGS();
  // The saved "zubAdsMode" (AppDefault when absent or out of range).
  static AdsMode ADS_MODE();

  // "[" + the last component of `fileName` + "] - " + message, to the platform log through the
  // native class, only while SHOW_DEBUG_LOGS (or, with the engine's verbose log, for a
  // message beginning "Init"). `memberName` is not printed. Use ZUB_LOGC to fill both.
  static void LogC(const std::string& message, const std::string& memberName = "", const std::string& fileName = "");
  // Whether LogC can write anything now; ZUB_LOGC builds its message only then.
  static bool LogCWanted();
  // Writes `details` to the engine's log unconditionally.
  static void Log(const std::string& details);
  // How a flag reads in the SDK's log lines.
  static const char* TrueFalse(bool value) { return value ? "True" : "False"; }
};

}  // namespace ZUB::Helpers

// The message is not even built while nobody would see it (a release run without developer
// mode), so log lines may be as detailed as they like.
#define ZUB_LOGC(message)                                                                    \
  do {                                                                                       \
    if (::ZUB::Helpers::ZUBDebug::LogCWanted()) ::ZUB::Helpers::ZUBDebug::LogC((message), __func__, __FILE__); \
  } while (false)
