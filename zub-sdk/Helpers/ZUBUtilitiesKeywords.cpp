// ZUBUtilities: the ad-targeting keywords and the remote keyword check.
#include <algorithm>
#include <exception>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"

namespace ZUB::Helpers {

namespace {

using AdFillTracking::ZUBAdFillHelper;
using ZUB::Saving::ZUBSave;

// The spaces are part of the separator, so "a AND b" is two terms while "aANDb" stays one.
constexpr const char* kAndSeparator = " AND ";

std::string YesNo(bool value) { return value ? "YES" : "NO"; }

// Gives two keywords for a group: its number, then whether that number is above 5. A zubGroup of 7
// gives "zubG:7" and "zubGGT5:YES"; a 5 gives "zubGGT5:NO", as the comparison is strict.
void AddGroups(std::vector<std::string>& keywords, const ZUBAnalytics::PersistentData& data) {
  const std::pair<const char*, int32_t> groups[] = {{"zubG", data.zubGroup},
                                                    {"zubGS1", data.zubGroupSub},
                                                    {"zubGS2", data.zubGroupSubSub},
                                                    {"zubGS3", data.zubGroupSub3},
                                                    {"zubGS4", data.zubGroupSub4}};
  for (const auto& [name, value] : groups) keywords.push_back(std::string(name) + ":" + std::to_string(value));
  for (const auto& [name, value] : groups) keywords.push_back(std::string(name) + "GT5:" + YesNo(value > 5));
}

// The comparisons are strict: name "cDa" with value 7 gives "cDaGT0:YES", "cDaGT1:YES",
// "cDaGT7:NO" and "cDaGT30:NO".
void AddThresholds(std::vector<std::string>& keywords, const std::string& name, int value) {
  for (const int threshold : {0, 1, 7, 30})
    keywords.push_back(name + "GT" + std::to_string(threshold) + ":" + YesNo(value > threshold));
}

// The fill record is fetched once, so the figures taken from it describe the same moment. The "20"
// in two of the names is fixed text while the count comes from kMaxGamesKept: a change to that
// constant changes what those keywords measure but not how they are spelled.
void AddFill(std::vector<std::string>& keywords) {
  const AdFillTracking::AdFillData fill = ZUBAdFillHelper::AdFillData().Value();
  keywords.push_back("cFill3First:" + std::to_string(fill.FirstFill(3)));
  keywords.push_back("cFill3Last:" + std::to_string(fill.LastFill(3)));
  keywords.push_back("cFill10Last:" + std::to_string(fill.LastFill(10)));
  keywords.push_back("cFill20First:" + std::to_string(fill.FirstFill(ZUBAdFillHelper::kMaxGamesKept)));
  keywords.push_back("cFill20Last:" + std::to_string(fill.LastFill(ZUBAdFillHelper::kMaxGamesKept)));
  keywords.push_back("cFillLt:" + std::to_string(fill.LifetimeFill()));
  keywords.push_back("cFillFloorIdX:" + std::to_string(ZUBAdFillHelper::CFillFloorIdX().Value()));
}

// Whole strings are compared, case included: "versionCode:12" does not match a local
// "versionCode:123".
bool IsLocal(const std::vector<std::string>& local, const std::string& keyword) {
  return std::find(local.begin(), local.end(), keyword) != local.end();
}

// Every term holds: plain terms name a local keyword, "-" terms name one that is not local.
bool ClauseMatches(const std::string& clause, const std::vector<std::string>& local) {
  for (const std::string& term : ZUBUtilities::Split(clause, kAndSeparator)) {
    // Only a leading "-" negates, and the rest must be spelled exactly like a keyword. With a
    // local "isOrg:NO", the clause "isOrg:NO AND -isDevMode:YES" holds as long as "isDevMode:YES"
    // is not local. The empty test comes first because front() on an empty string is undefined.
    const bool negated = !term.empty() && term.front() == '-';
    if (negated ? IsLocal(local, term.substr(1)) : !IsLocal(local, term)) return false;
  }
  return true;
}

// Keeps an absent list ("null") apart from an empty one ("[]") in the log; two entries a and b
// read ["a", "b"].
std::string ListText(const std::optional<std::vector<std::string>>& list) {
  if (!list) return "null";
  std::string text = "[";
  for (std::size_t i = 0; i < list->size(); ++i) text += (i ? ", \"" : "\"") + (*list)[i] + "\"";
  return text + "]";
}

// Writes to the log before it tries analytics, so the failure is on record even when the event
// cannot be sent. RemoteKeywordsApply calls this from its catch handlers, which its own try does
// not cover, so an exception from the sending has to be caught here.
void ReportKeywordCheckFailure(const std::optional<std::vector<std::string>>& remoteKw, const std::string& error) {
  ZUB_LOGC("RemoteKeywordsApply Exception with remoteKw: " + ListText(remoteKw));
  Engine::Log::Warning("RemoteKeywordsApply failed: " + error);
  try {
    ZUBAnalytics& analytics = ZUBAnalytics::Shared();
    ParamDict params = analytics.Adalytics2EventParams();
    // Only the event's copy of the error is shortened; the warning above has the full text.
    params.Set("cDetails", ZUBUtilities::LimitTo100Chars(error));
    analytics.SendDirect("cKeywordCheckException", params);
  } catch (const std::exception& sendError) {
    Engine::Log::Error(std::string("RemoteKeywordsApply: cannot report the failure: ") + sendError.what());
  }
}

}  // namespace

// Builds the list anew on each call, so it follows the current saved data. The profile's keywords
// come first, then the SDK's, with "endKW:YES" last.
std::vector<std::string> ZUBUtilities::GetKeywords() {
  std::vector<std::string> keywords;
  // This assignment replaces the whole list, so it has to stay ahead of the first push_back.
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) keywords = profile->GetUniqueKeywords();
  else ZUB_LOGC("GetKeywords(): no app profile is registered; only the SDK's keywords follow");

  const ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  const ZUBAnalytics::PersistentData& data = analytics.Data;
  keywords.push_back("appVersion:" + GetAppVersion());
  keywords.push_back("versionCode:" + std::to_string(GetAppBuildOrVC()));
  keywords.push_back("fIVC:" + std::to_string(data.firstInstallBuildOrVC));
  // Without a first install version the keyword is still added, as "fIV:" with nothing after the
  // colon.
  keywords.push_back("fIV:" + data.firstInstallVersion.value_or(""));
  keywords.push_back("osV:" + GetAndroidSDKRelease());
  keywords.push_back("osVInt:" + std::to_string(GetAndroidSDKInt()));
  keywords.push_back("isDevMode:" + YesNo(ZUBDebug::SHOW_DEBUG_LOGS()));
  // With nothing saved, the source is "not_set", which makes "isOrg:NO"; only the exact text
  // "Organic" gives YES.
  const std::string mediaSource = ZUBSave::LoadString("AF_Attr-mediaSource", "not_set");
  keywords.push_back("afMS:" + mediaSource);
  keywords.push_back("isOrg:" + YesNo(mediaSource == "Organic"));
  AddGroups(keywords, data);
  AddThresholds(keywords, "cDsi", analytics.cDaysSinceInstall());
  AddThresholds(keywords, "cDa", data.cDaysActive);
  keywords.push_back(std::string("ZUBSDKVersion:") + ZUBSDKConstants::ZUB_SDK_VERSION);
  AddFill(keywords);
  keywords.push_back("endKW:YES");
  return keywords;
}

// One matching clause is enough, while inside a clause each term must hold. An empty list matches
// nothing and returns false quietly; an absent list also returns false but is reported as a
// failure.
bool ZUBUtilities::RemoteKeywordsApply(const std::optional<std::vector<std::string>>& remoteKw) {
  // Nothing may escape: a failed check is a "no" plus an event, never an error in the caller.
  try {
    ZUB_LOGC("RemoteKeywordsApply()");
    if (!remoteKw) {
      ReportKeywordCheckFailure(remoteKw, "the remote keyword list is absent");
      return false;
    }
    // Gathered once, so the clauses are judged against the same keywords.
    const std::vector<std::string> local = GetKeywords();
    for (const std::string& clause : *remoteKw)
      if (ClauseMatches(clause, local)) return true;
    return false;
  } catch (const std::exception& error) {
    ReportKeywordCheckFailure(remoteKw, error.what());
  } catch (...) {
    ReportKeywordCheckFailure(remoteKw, "unknown error");
  }
  return false;
}

// The popup is built in either case, because its Description is also the text for the log when it
// cannot be shown.
void ZUBUtilities::LogLocalKeywords() {
  const Popups::PopupPtr popup = DevPopups::KeywordsPopup();
  // Without a popup manager (a tool, a test) the log holds them.
  if (!DevPopups::Show(popup)) ZUBDebug::Log("Dev Mode: " + popup->Description);
}

}  // namespace ZUB::Helpers
