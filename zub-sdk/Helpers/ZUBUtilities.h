#pragma once
// Helpers the whole SDK leans on: the clock, strings, screen and device facts, the app's
// version, store and link opening, and the ad-targeting keywords. Holds no state beyond a
// clock override for tests and saved values. All number and date texts are invariant.
// Main thread only.
// Depends on: engine (AppInfo, Screen, Log), services (the native class), ZUBDebug,
// ZUBAnalytics (groups and days for the keywords), ZUBUniquesBridge (the app's keywords),
// ZUBAdFillHelper (fill figures).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {

class ZUBUtilities {
 public:
  // --- clock: milliseconds since 1970-01-01 00:00:00 UTC
  static int64_t NOW_MILLI();
  static constexpr int64_t UNIX_EPOCH = 0;
  // Replaces the device clock (tests, the simulate tool); an empty function restores it.
  static void SetClockOverride(std::function<int64_t()> now);
  // UTC midnights between the two instants (0 on the same UTC date). Never negative: with
  // the later timestamp first the count is taken the other way round.
  static int CalendarDayDifference(int64_t firstTimestamp, int64_t secondTimeStamp);
  // "yyyy-MM-dd" of a timestamp: in the device's local time zone, or in UTC.
  static std::string LocalDateString(int64_t timestampMs);
  static std::string UtcDateString(int64_t timestampMs);
  // Whether `laterMs` falls on the calendar date right after that of `earlierMs`, in the local
  // time zone or in UTC. Dates, not 24 hours: a 23- or 25-hour daylight-saving day counts too.
  static bool IsDayBefore(int64_t earlierMs, int64_t laterMs, bool local);

  // --- strings
  // `length` characters drawn uniformly from 0-9, A-Z, a-z; "" for length <= 0.
  static std::string RandomStringWithLength(int length);
  // `val` cut to its first n characters (UTF-16 code units, as the services count them); a
  // character is never split: one that would not fit whole is left out. Text is UTF-8.
  static std::string LimitToNChars(const std::string& val, int n);
  static std::string LimitTo100Chars(const std::string& val) { return LimitToNChars(val, 100); }
  // The pieces of `text` between occurrences of `separator`, empty pieces included ("" gives
  // one empty piece); an empty separator gives `text` whole.
  static std::vector<std::string> Split(const std::string& text, const std::string& separator);
  // A new random GUID as 32 lower-case hex digits in 8-4-4-4-12 groups joined by "-". One
  // generator per process: two calls never return the same text.
  static std::string NewGuid();
  // Value -> key. Absent values are skipped; of two equal values the first entry's key is
  // kept; both are logged.
  static AdUnitDictionary InvertStringDictionary(const AdUnitDictionary& dict);

  // --- screen and device
  static int SCREEN_WIDTH();
  static int SCREEN_HEIGHT();
  static bool IS_PORTRAIT();
  // Wider than 727 px with a diagonal of at least 6.5 inches. A dpi of 0 is never a tablet.
  static bool IS_TABLET();
  static std::string GetAppVersion();
  static int GetAppBuildOrVC();
  static int GetAndroidSDKInt();
  static std::string GetAndroidSDKRelease();
  static std::string GetIosVersionNumberString();  // "Android" in the Android build
  static std::string GetLocaleString();
  static std::string GetLocaleLanguageCode();
  static float GetNativeDisplayDensityScale();
  static void GoToUrl(const std::string& url);
  static void GoToAppStoreListing();

  // --- ad-targeting keywords
  // The app's keywords first, then the SDK's, ending with "endKW:YES".
  static std::vector<std::string> GetKeywords();
  // Whether any clause of `remoteKw` matches this device's keywords. Never throws: an absent
  // list, or any failure, is false plus the "cKeywordCheckException" event.
  static bool RemoteKeywordsApply(const std::optional<std::vector<std::string>>& remoteKw);
  // Shows the local keywords in the developer popup (when the popup manager exists; logged
  // otherwise).
  static void LogLocalKeywords();
  // Asks the platform for the advertising id; the answer, whatever it is, goes to
  // ZUBLegal::AdID when it arrives.
  static void UpdateAdID();

  // --- developer menus (ZUBUtilitiesDevMode.cpp, ZUBUtilitiesDevGroups.cpp): popups built
  // here and shown through the popup manager; their buttons come back through the popup
  // function caller with their index. Indices outside a handler's table do nothing.
  static void ShowDevModePopup();
  static void ShowPublicDevModePopup();
  static void DevModePopupButtonClicked(int btnIndex);
  static void PublicDevModePopupButtonClicked(int btnIndex);
  static void ShowChangeGroupPopup();
  static void DevModeChangeGroupPopupButtonClicked(int btnIndex);
  // `groupOrSubToChange`: "zubGroup", "zubGroupSub", "zubGroupSubSub", "zubGroupSub3",
  // "zubGroupSub4" (any other name means the main group).
  static void ChangeGroup(const std::string& groupOrSubToChange);
  static void ChangeGroupPopupButtonClicked(int btnIndex);
  static void ChangeGroupSubPopupButtonClicked(int btnIndex);
  static void ChangeGroupSubSubPopupButtonClicked(int btnIndex);
  static void ChangeGroupSub3PopupButtonClicked(int btnIndex);
  static void ChangeGroupSub4PopupButtonClicked(int btnIndex);
  static void ChangeAdMode();
  static void ChangeAdModePopupButtonClicked(int btnIndex);
  static void ChangeMediator();
  static void ChangeMediatorPopupButtonClicked(int btnIndex);
  static void ShowChangeTestTagPopUp();
  static void ChangeTestTagButtonClicked(int btnIndex);
  static void ShowConsentAndPrivacyInfo();
  static void LogHelperProperties();
  // The support popup's button: the typed text goes out as "cSupportMessage".
  static void SendSupportMessage(int btnIndex);
  // Crashes the app at once, so that the crash reporter records a crash.
  [[noreturn]] static void ForceCrash();
};

}  // namespace ZUB::Helpers
