// Paid revenue of every impression, forwarded to the ad analytics.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;

namespace {

// The shortest text that reads back as `revenue`: the log shows it and the decimal is read
// from it, so 0.15 stays 0.15 and thresholds compare as a person reads them.
std::string RevenueText(double revenue) {
  // The shortest round-trip form of a double needs at most 24 characters, so 64 leaves room. Tiny
  // amounts can come out with an exponent: 0.00001 is shorter as 1e-05.
  char text[64];
  const auto [end, failure] = std::to_chars(text, text + sizeof text, revenue);
  if (failure != std::errc()) throw std::invalid_argument("revenue has no text form");
  // to_chars writes no terminating zero, so the string has to be cut at `end`.
  return std::string(text, end);
}

// The finite test comes first because to_chars turns infinity and NaN into text without failing,
// and this way the error names the ad unit. Zero and negative amounts pass; Adalytics2Imp leaves
// them out of the lifetime total.
Decimal RevenueDecimal(double revenue, const std::string& text, const std::string& unit) {
  if (!std::isfinite(revenue)) throw std::invalid_argument("the revenue of " + unit + " is not a finite number");
  const std::optional<Decimal> value = DecimalFromText(text);
  if (!value) throw std::invalid_argument("revenue text is not a decimal: " + text);
  return *value;
}

}  // namespace

void ZUBAdHelper::ALOnRevenuePaid(const std::string& adUnitId, const Services::AdInfo& adInfo) {
  std::string failure;
  try {
    Crumb(166);
    const double revenue = adInfo.revenue;
    const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(adInfo);
    Crumb(167);
    const std::string revenueText = RevenueText(revenue);
    // Logged before the decimal conversion, so a revenue that is then rejected, such as inf, still
    // shows up in the log.
    ZUB_LOGC("AppLovin - ALOnRevenuePaid (ILRD) ALID: " + adUnitId + ", Network Ad Id: " + networkUnit +
             ", revenue: " + revenueText + ", precision: " + adInfo.revenuePrecision +
             ", networkName: " + adInfo.networkName);
    ZUBAdalytics::Shared().Adalytics2Imp(networkUnit, RevenueDecimal(revenue, revenueText, adUnitId),
                                         adInfo.revenuePrecision, "USD", adInfo);
    return;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  // Reached only after a catch, since the normal path returned above. The failure goes out as an
  // event of its own, and a throw from the steps above does not reach the mediation callback's
  // caller.
  Crumb(168);
  ZUB_LOGC("ALOnRevenuePaid Exception with adInfo: " + adInfo.ToString());
  ParamDict params = ZUBAnalytics::Shared().Adalytics2EventParams();
  params.Set("cDetails", ZUBUtilities::LimitToNChars(failure, 100));
  ZUBAnalytics::Shared().SendFirebaseEvent("cALILRDException", params);
  ZUBAnalytics::Shared().SendAFEvent("cALILRDException", params);
}

}  // namespace ZUB::Helpers
