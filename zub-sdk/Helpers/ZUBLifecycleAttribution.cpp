// The attribution service's listener: the install's conversion data, saved, published as user
// properties and reported once per installation.
#include <array>
#include <nlohmann/json.hpp>

#include "services/Analytics/AnalyticsService.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

using namespace LifecycleDetail;
using Saving::ZUBSave;

namespace {

using ZUBSDKConstants::ZUB_NULL;

// Event parameter -> conversion-data key, in the order the event carries them.
struct AttributionField {
  const char* parameter;
  const char* key;
};
// SendAttributionEvent walks the whole table each time, so the event carries the same parameters
// for each install; a key missing from the data is sent as ZUB_NULL.
constexpr std::array kAttributionFields{
    AttributionField{"cAFMediaSource", "media_source"},   AttributionField{"cAFCampaign", "campaign"},
    AttributionField{"cAFClickId", "clickid"},           AttributionField{"cAFSiteId", "af_siteid"},
    AttributionField{"cAFSub1", "af_sub1"},              AttributionField{"cAFSub2", "af_sub2"},
    AttributionField{"cAFSub3", "af_sub3"},              AttributionField{"cAFSub4", "af_sub4"},
    AttributionField{"cAFSub5", "af_sub5"},              AttributionField{"cAFKeywords", "af_keywords"},
    AttributionField{"cAFClickTime", "click_time"},      AttributionField{"cAFInstallTime", "install_time"},
    AttributionField{"cAFAgency", "agency"},             AttributionField{"cAFIsFB", "is_fb"},
    AttributionField{"cAFFBAdId", "ad_id"},              AttributionField{"cAFFBCampaignId", "campaign_id"},
    AttributionField{"cAFFBAdSet", "adset"},             AttributionField{"cAFFBAdSetId", "adset_id"},
    AttributionField{"cAFOrigCost", "orig_cost"},        AttributionField{"cAFCostCentsUSD", "cost_cents_USD"}};

// Saved key -> conversion-data key of a non-organic install.
constexpr std::array<std::pair<const char*, const char*>, 8> kSavedFields{
    {{"AF_Attr-mediaSource", "media_source"},
     {"AF_Attr-campaign", "campaign"},
     {"AF_Attr-siteId", "af_siteid"},
     {"AF_Attr-sub1", "af_sub1"},
     {"AF_Attr-sub2", "af_sub2"},
     {"AF_Attr-sub3", "af_sub3"},
     {"AF_Attr-sub4", "af_sub4"},
     {"AF_Attr-sub5", "af_sub5"}}};

// The fallback stands in for an absent key only; a key that is present with empty text returns the
// empty text.
std::string ValueOr(const std::map<std::string, std::string>& data, const std::string& key, const std::string& fallback) {
  const auto found = data.find(key);
  return found == data.end() ? fallback : found->second;
}

// Changes only ASCII letters and ignores the locale; other bytes, such as UTF-8 sequences, pass
// unchanged.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as empty text matches at every position and the loop
// would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Values that are not strings (a JSON true, a number) as their JSON text; null as absent.
bool ParseConversionData(const std::string& text, std::map<std::string, std::string>& out) {
  // With exceptions off, malformed text gives a discarded value instead of a throw; that is not an
  // object either, so the one check below covers both cases.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) return false;
  for (const auto& [key, value] : parsed.items()) {
    if (value.is_null()) continue;
    // Strings are taken by value because dump() would keep their quotes; a JSON true becomes
    // "true" and 12 becomes "12".
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return true;
}

}  // namespace

void ZUBLifecycle::onConversionDataSuccess(const std::string& conversionData) {
  ConversionData data;
  // Unreadable data takes the failure path alone: no status handling and no
  // LogAttributionLoadTime.
  if (!ParseConversionData(conversionData, data)) {
    onConversionDataFail("unreadable conversion data: " + conversionData);
    return;
  }
  Breadcrumb("64");
  for (const auto& [key, value] : data) Log("Conversion data: " + key + " = " + value);
  const std::string firstText = Lowered(ValueOr(data, "is_first_launch", "false"));
  // Three outcomes: JSON true or the text "True" gives 1, "false" or a missing key gives 0, and
  // other text such as "yes" gives -1.
  const int first = firstText == "true" ? 1 : firstText == "false" ? 0 : -1;
  Breadcrumb("65");
  const std::string status = ValueOr(data, "af_status", ZUB_NULL);
  // Compared with exact case, unlike the first-launch flag. Another status saves and publishes
  // nothing, yet still reaches LogAttributionLoadTime below.
  if (status == "Non-organic") {
    HandleNonOrganic(data, first);
  } else if (status == "Organic") {
    HandleOrganic(first);
  } else {
    Breadcrumb("74");
  }
  LogAttributionLoadTime(first);
}

void ZUBLifecycle::HandleNonOrganic(const ConversionData& data, int first) {
  Breadcrumb("66");
  const std::string mediaSource = ValueOr(data, "media_source", ZUB_NULL);
  const std::string campaign = ValueOr(data, "campaign", ZUB_NULL);
  const std::string siteId = ValueOr(data, "af_siteid", ZUB_NULL);
  Breadcrumb("67");
  // Rewritten on each non-organic callback, so a field missing this time replaces an earlier value
  // with ZUB_NULL.
  for (const auto& [savedKey, dataKey] : kSavedFields) ZUBSave::SaveString(savedKey, ValueOr(data, dataKey, ZUB_NULL));
  // Keeps the campaign of the first non-organic callback, while "AF_Attr-campaign" follows the
  // latest one.
  if (ZUBSave::LoadString("AF_Attr-campaign-only-set-once", "not_set") == "not_set")
    ZUBSave::SaveString("AF_Attr-campaign-only-set-once", campaign);
  Log("AppsFlyer: This is a non organic install. Media source: " + mediaSource + " Campaign: " + campaign);
  Breadcrumb("68");
  // Only the user property is shortened; the saved values and the event use the full name. "Block
  // Puzzle Campaign 7" becomes "Block Puzzle C 7", then "2 C 7".
  std::string shortCampaign = campaign;
  ReplaceAll(shortCampaign, "Campaign", "C");
  ReplaceAll(shortCampaign, CAMPAIGN_PRODUCT_LABEL, "2");
  auto& analytics = Services::Analytics();
  analytics.SetUserProperty("AF_MEDIA_SOURCE", mediaSource);
  analytics.SetUserProperty("AF_CAMPAIGN", shortCampaign);
  analytics.SetUserProperty("AF_SITE_ID", siteId);
  Breadcrumb("69");
  // HandleOrganic checks the same key, so one attribution event is sent per installation whichever
  // status comes first. The user properties above are set again on each callback.
  if (!ZUBSave::LoadBool(KEY_ATTR_DATA_SENT, false)) SendAttributionEvent("", data, first);
  Breadcrumb("70");
}

void ZUBLifecycle::HandleOrganic(int first) {
  Breadcrumb("71");
  ZUBSave::SaveString("AF_Attr-mediaSource", "Organic");
  Log("AppsFlyer: This is an organic install.");
  auto& analytics = Services::Analytics();
  analytics.SetUserProperty("AF_MEDIA_SOURCE", "Organic");
  // Set explicitly, so that values published by an earlier non-organic callback do not stay on the
  // user.
  analytics.SetUserProperty("AF_CAMPAIGN", ZUB_NULL);
  analytics.SetUserProperty("AF_SITE_ID", ZUB_NULL);
  Breadcrumb("72");
  // The non-empty "Organic" fills each field of the table, so the empty map is never read.
  if (!ZUBSave::LoadBool(KEY_ATTR_DATA_SENT, false)) SendAttributionEvent("Organic", {}, first);
  Breadcrumb("73");
}

// `every`: the one value of all twenty fields (an organic install), or empty to read each
// field from `data`.
void ZUBLifecycle::SendAttributionEvent(const std::string& every, const ConversionData& data, int first) {
  auto& analytics = ZUBAnalytics::Shared();
  ParamDict params;
  for (const AttributionField& field : kAttributionFields) {
    const std::string value = every.empty() ? ValueOr(data, field.key, ZUB_NULL) : every;
    params.Set(field.parameter, ZUBUtilities::LimitTo100Chars(value));
  }
  // Carries the 1, 0 or -1 worked out in onConversionDataSuccess.
  params.Set("cAFIsFirstLaunch", static_cast<int32_t>(first));
  params.Set("ZUB_ID", analytics.Data.zubId.value_or(ZUB_NULL));
  analytics.SendDirect("cAFAttributionData", params);
  // Marked after the event is handed over, so a stop before this line leads to another try at the
  // next callback, not to a lost event.
  ZUBSave::SaveBool(KEY_ATTR_DATA_SENT, true);
}

void ZUBLifecycle::LogAttributionLoadTime(int first) {
  Breadcrumb("75");
  // Load time is reported for a first launch only. A 0 or -1 marks it as logged without an event,
  // so later callbacks, failures included, do not report one either.
  if (first != 1) {
    ZUBSave::SaveBool(KEY_ATTR_TIME_LOGGED, true);
    Breadcrumb("78");
    return;
  }
  Breadcrumb("76");
  if (!ZUBSave::LoadBool(KEY_ATTR_TIME_LOGGED, false)) {
    auto& analytics = ZUBAnalytics::Shared();
    analytics.SendFirebaseEvent("cAppsFlyerLoadedAttrData", ParamDict{{"cSecondsToLoad", analytics.cCurrentSeshTime()}});
    ZUBSave::SaveBool(KEY_ATTR_TIME_LOGGED, true);
  }
  Breadcrumb("77");
}

void ZUBLifecycle::onConversionDataFail(const std::string& error) {
  Breadcrumb("79");
  Log("Conversion data failed: " + error);
  // Shares its key with LogAttributionLoadTime, so an installation sends one of the two timing
  // events at most. After a failure, a later success sends no load time but can still send
  // "cAFAttributionData", which has its own key.
  if (!ZUBSave::LoadBool(KEY_ATTR_TIME_LOGGED, false)) {
    Breadcrumb("80");
    auto& analytics = ZUBAnalytics::Shared();
    analytics.SendFirebaseEvent("cAppsFlyerLoadedAttrDataFail",
                                ParamDict{{"cSecondsToLoad", analytics.cCurrentSeshTime()},
                                          {"errorMessage", ZUBUtilities::LimitTo100Chars(error)}});
    ZUBSave::SaveBool(KEY_ATTR_TIME_LOGGED, true);
  }
  Breadcrumb("81");
}

// Only logged: nothing is saved, published or sent, and the conversion-data keys stay untouched.
void ZUBLifecycle::onAppOpenAttribution(const std::string& attributionData) {
  Log("App-open attribution: " + attributionData);
}

void ZUBLifecycle::onAppOpenAttributionFailure(const std::string& error) {
  Log("App-open attribution failed: " + error);
}

}  // namespace ZUB::Helpers
