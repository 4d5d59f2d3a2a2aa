// The developer log of the SDK's state. Without reflection each class's public state is listed
// here by hand, in the order the class declares it: its read-only values first, then its
// fields, with a record logged whole as indented JSON.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "zub-helpers/Decimal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

// Writes the state of the SDK's helper classes to the developer log, going through them in the
// fixed order set by LogHelperProperties. A Dump object carries the class name, converts single
// values with the Text overload for their type and writes whole records as JSON. The lifecycle and
// the profile may be absent and are then skipped, while the other classes are reached by
// reference. The profile record takes its own path, cut into pieces of PROFILE_LINES_PER_PIECE
// lines.
constexpr int PROFILE_LINES_PER_PIECE = 20;

// The Text overloads must stand above Dump, whose template finds those for built-in types only if
// they are already declared. A new value type needs a matching overload: a const char*, for one,
// would convert to bool sooner than to std::string.
std::string Text(bool value) { return ZUBDebug::TrueFalse(value); }
std::string Text(int32_t value) { return std::to_string(value); }
std::string Text(int64_t value) { return std::to_string(value); }
std::string Text(float value) { return ZUBAnalytics::FloatText(value); }
std::string Text(const Decimal& value) { return DecimalToText(value); }
std::string Text(const std::string& value) { return value; }
// A missing value logs the same as an empty one.
std::string Text(const std::optional<std::string>& value) { return value.value_or(""); }

// "Property Dump {0} {1}: {2}" lines of one class.
class Dump {
 public:
  explicit Dump(std::string className) : _className(std::move(className)) {}
  // Logs at once and returns the object, so a chain such as Dump("X")("a", 1)("b", 2) writes its
  // lines in the order written.
  template <class Value>
  Dump& operator()(const char* property, const Value& value) {
    Line(std::string(property) + ": " + Text(value));
    return *this;
  }
  // ordered_json keeps keys in insertion order, where plain json would sort them by name.
  template <class Data>
  Dump& Record(const Data& data) {
    Line("Data: " + nlohmann::ordered_json(data).dump(2));
    return *this;
  }
  void Line(const std::string& rest) const { ZUB_LOGC("Property Dump " + _className + " " + rest); }

 private:
  std::string _className;
};

void DumpLifecycle() {
  const ZUBLifecycle* lifecycle = ZUBLifecycle::Shared();
  if (!lifecycle) return;
  Dump("ZUBLifecycle")("coldLaunchSession", lifecycle->coldLaunchSession())(
      "isFirstLaunch", lifecycle->isFirstLaunch())("postLaunchFocusTrueCount", lifecycle->postLaunchFocusTrueCount())(
      "cFocusTrueTimestamp", lifecycle->cFocusTrueTimestamp())("secSinceActive", lifecycle->secSinceActive())(
      "initAdSDKsForAppExecuted", lifecycle->initAdSDKsForAppExecuted())(
      "helpersInitialized", lifecycle->helpersInitialized());
}

void DumpAnalytics() {
  const ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  Dump("ZUBAnalytics")("cDaysSinceInstall", analytics.cDaysSinceInstall())(
      "cDaysSincePreviousSesh", analytics.cDaysSincePreviousSesh())("cCurrentSeshTime", analytics.cCurrentSeshTime())(
      "cLTSeshTime", analytics.cLTSeshTime())("cCurrentVersionActiveSeconds", analytics.cCurrentVersionActiveSeconds())
      .Record(analytics.Data);
}

void DumpProfile() {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) return;
  const ZUBUniquesBridge& p = *profile;
  // The two sample percentages are cast to int32_t so that they select the integer overload of
  // Text.
  Dump("ZUBUniques")("SUPPORTS_ONRESUME_FULL", p.SUPPORTS_ONRESUME_FULL())(
      "APPLOVIN_INTERSTITIAL_ONRESUME", p.APPLOVIN_INTERSTITIAL_ONRESUME())(
      "MAX_ONRESUME_LOAD_TIME", p.MAX_ONRESUME_LOAD_TIME())("USE_APS", p.USE_APS())(
      "SUPPORTS_BANNER", p.SUPPORTS_BANNER())("APPLOVIN_BANNER_ID", p.APPLOVIN_BANNER_ID())(
      "APPLOVIN_MREC_ID", p.APPLOVIN_MREC_ID())("BANNER_REFRESH_TIME", p.BANNER_REFRESH_TIME())(
      "SEND_ADALYTICS2", p.SEND_ADALYTICS2())("ADALYTICS2_SAMPLE_PCNT", static_cast<int32_t>(p.ADALYTICS2_SAMPLE_PCNT()))(
      "SEND_AD_STATE_ANALYTICS", p.SEND_AD_STATE_ANALYTICS())(
      "AD_STATE_SAMPLE_PCNT", static_cast<int32_t>(p.AD_STATE_SAMPLE_PCNT()))(
      "SUPPORTS_REMOTE_CONTROL", p.SUPPORTS_REMOTE_CONTROL())(
      "SHOW_USA_TC_OUTSIDE_OF_CALI", p.SHOW_USA_TC_OUTSIDE_OF_CALI());
  // A platform log cuts long lines, so the record goes out a few lines at a time.
  std::istringstream lines(p.GetPersistentDataStruct().dump(2));
  std::string line, piece;
  int count = 0;
  const Dump record("ZUBUniques");
  while (std::getline(lines, line)) {
    // The line break goes only between lines of a piece: count is 0 at the start of each one.
    piece += (count ? "\n" : "") + line;
    // A record of 45 lines goes out as pieces of 20, 20 and 5, each with the same "Data: " prefix,
    // to be joined in log order.
    if (++count == PROFILE_LINES_PER_PIECE) {
      record.Line("Data: " + piece);
      piece.clear();
      count = 0;
    }
  }
  // Sends the remainder; after an exact multiple of 20 lines count is 0 and no empty piece is
  // logged.
  if (count) record.Line("Data: " + piece);
  profile->LogAppHelpers();
}

}  // namespace

void ZUBUtilities::LogHelperProperties() {
  DumpLifecycle();
  DumpAnalytics();
  const ZUBLegal& legal = ZUBLegal::Shared();
  // AdID is a member of ZUBLegal outside its Data record, so it needs a line of its own.
  Dump("ZUBLegal")("AdID", legal.AdID).Record(legal.Data);
  Dump("ZUBAdalytics").Record(ZUBAdalytics::Shared().Data);
  Dump("ZUBRateAndReview").Record(ZUBRateAndReview::Shared().Data);
  DumpProfile();
}

}  // namespace ZUB::Helpers
