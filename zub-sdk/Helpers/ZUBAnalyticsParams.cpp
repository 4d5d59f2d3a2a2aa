// The standard parameter sets and the conversions into each service's parameter form.
#include <charconv>
#include <type_traits>

#include "zub-helpers/Saving/NumberText.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {
namespace {

using ZUB::Saving::ZUBSave;

using ZUBSDKConstants::ZUB_NULL;

// Consent flags are joined as digits, unlike the "True" and "False" that DictToAFParamDict writes
// for a bool parameter.
std::string Flag(bool value) { return value ? "1" : "0"; }

// A float widened to double shows digits it never had (0.1f is 0.100000001490116...); its
// shortest round-trip text is the value the caller meant.
double FloatAsMeant(float value) {
  // No float's shortest text comes near 64 characters, so the error branch below is a fallback
  // that returns the plainly widened value.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) return value;
  // 0.1f is written as "0.1" and read back as the double nearest 0.1. If the text does not parse,
  // the plain widening is used instead.
  return Saving::DoubleFromText(std::string(buffer, end)).value_or(value);
}

}  // namespace

// Goes through FloatAsMeant so that the attribution text shows the same number DictToFbParamDict
// hands to the analytics platform.
std::string ZUBAnalytics::FloatText(float value) { return Saving::DoubleToText(FloatAsMeant(value)); }

// --- parameter sets

ParamDict ZUBAnalytics::ZUBAnalyticsEventParams() const {
  // The values are read at the moment of the call, so an event that later waits in the queue keeps
  // the state it was sent in. The braces in int32_t{...} refuse to compile a conversion that could
  // lose digits.
  return ParamDict{{"cDaysSinceInstall", int32_t{cDaysSinceInstall()}},
                   {"cDaysSincePreviousSesh", int32_t{cDaysSincePreviousSesh()}},
                   {"cDaysActive", Data.cDaysActive},
                   {"cLTSeshTime", cLTSeshTime()},
                   {"cLTSeshCount", Data.cLTSeshCount},
                   {"cCurrentSeshTime", cCurrentSeshTime()},
                   {"cAdsLTBannerStats", AnalyticsSources::AdLifetimeStatsText("banner")},
                   {"cAdsLTFullStats", AnalyticsSources::AdLifetimeStatsText("full")},
                   {"cColdLaunchSesh", AnalyticsSources::ColdLaunchSession()},
                   {"cInstallerPackageName", AnalyticsSources::InstallerPackageName()},
                   {"cConsentState", ConsentStateText()},
                   {"cMediator", AnalyticsSources::MediatorName()}};
}

// The standard set plus the app profile's own entries; with no profile registered the standard set
// goes alone.
ParamDict ZUBAnalytics::Adalytics2EventParams() const {
  ParamDict params = ZUBAnalyticsEventParams();
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) params.Merge(profile->UniqueAdalytics2EventParams());
  return params;
}

// A missing id or tag is sent as ZUB_NULL here, whereas SetZubIdAndGroupsProperties publishes an
// empty string for it. The groups travel as one text in the order of GroupsText, such as
// "3|7|1|10|2".
ParamDict ZUBAnalytics::ZUBUserPropertyParamsForAppsFlyer() const {
  return ParamDict{{"zubId", Data.zubId.value_or(ZUB_NULL)},
                   {"zubGroup", GroupsText()},
                   {"zubSdkVersion", std::string(ZUB_SDK_VERSION)},
                   {"zubTestTag", Data.zubTestTag.value_or(ZUB_NULL)},
                   {"installVC", Data.firstInstallBuildOrVC}};
}

// Builds one text of ten fields separated by "|". A field is known only by its position, so an
// absent value still fills its place: -1 for the number, ZUB_NULL for the texts. With the legal
// record at its defaults and no IABTCF keys saved, the result is "0|0|UNKNOWN|0|-1|", then
// ZUB_NULL four times, then UNKNOWN.
std::string ZUBAnalytics::ConsentStateText() {
  const AnalyticsSources::LegalConsentFields legal = AnalyticsSources::LegalConsent();
  const std::string fields[] = {Flag(legal.cTermsAndPrivacyNoticeShown),
                                Flag(legal.cTermsAndPrivacyAccepted),
                                legal.cGDPRAppliesString.value_or(ZUB_NULL),
                                Flag(legal.cGDPRResponseRecorded),
                                std::to_string(ZUBSave::LoadInt("IABTCF_gdprApplies", -1)),
                                ZUBSave::LoadString("IABTCF_PurposeConsents", ZUB_NULL),
                                ZUBSave::LoadString("IABTCF_PurposeLegitimateInterests", ZUB_NULL),
                                ZUBSave::LoadString("IABTCF_PublisherConsent", ZUB_NULL),
                                ZUBSave::LoadString("IABTCF_PublisherLegitimateInterests", ZUB_NULL),
                                legal.cDeviceGeoForConsent.value_or(ZUB_NULL)};
  std::string joined = fields[0];
  // Starts at the second field, as the first one takes no separator before it.
  for (std::size_t i = 1; i < std::size(fields); ++i) joined += "|" + fields[i];
  return joined;
}

// --- conversions

Services::AttributionParameters ZUBAnalytics::DictToAFParamDict(const ParamDict& dict) {
  // Every value becomes text here. The list can end up shorter than the dictionary, because
  // entries without a value are left out.
  Services::AttributionParameters converted;
  converted.reserve(dict.size());
  for (const auto& [key, value] : dict) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The return leaves only the visitor, so the loop goes on with the next key. The bool
          // case has to stand before the last branch, where std::to_string would turn true into
          // "1". What reaches that last branch is the integer types.
          if constexpr (std::is_same_v<T, std::monostate>) return;
          else if constexpr (std::is_same_v<T, bool>) converted.emplace_back(key, v ? "True" : "False");
          else if constexpr (std::is_same_v<T, float>) converted.emplace_back(key, FloatText(v));
          else if constexpr (std::is_same_v<T, double>) converted.emplace_back(key, Saving::DoubleToText(v));
          else if constexpr (std::is_same_v<T, Decimal>) converted.emplace_back(key, DecimalToText(v));
          else if constexpr (std::is_same_v<T, std::string>) converted.emplace_back(key, v);
          else converted.emplace_back(key, std::to_string(v));
        },
        value);
  }
  return converted;
}

// Unlike the attribution form, this one keeps numbers as numbers and yields exactly one parameter
// for each entry, valueless ones included.
std::vector<Services::AnalyticsParameter> ZUBAnalytics::DictToFbParamDict(const ParamDict& dict) {
  std::vector<Services::AnalyticsParameter> converted;
  converted.reserve(dict.size());
  for (const auto& [key, value] : dict) {
    // The reference is used only until the next emplace_back, and the reserve above keeps the
    // vector from moving meanwhile.
    Services::AnalyticsParameter& parameter = converted.emplace_back();
    parameter.name = key;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // An empty value stays as an empty parameter. A bool becomes the integer 1 or 0, and a
          // Decimal goes as text. The last branch widens integers with int64_t{v}, which fails to
          // compile for a type that might not fit.
          if constexpr (std::is_same_v<T, std::monostate>) parameter.value = std::monostate{};
          else if constexpr (std::is_same_v<T, bool>) parameter.value = int64_t{v ? 1 : 0};
          else if constexpr (std::is_same_v<T, float>) parameter.value = FloatAsMeant(v);
          else if constexpr (std::is_same_v<T, double>) parameter.value = v;
          else if constexpr (std::is_same_v<T, Decimal>) parameter.value = DecimalToText(v);
          else if constexpr (std::is_same_v<T, std::string>) parameter.value = v;
          else parameter.value = int64_t{v};
        },
        value);
  }
  return converted;
}

}  // namespace ZUB::Helpers
