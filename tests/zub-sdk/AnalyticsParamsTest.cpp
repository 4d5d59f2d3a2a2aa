// The standard parameter sets, the app profile's parameters over them, and the conversions
// into each service's parameter form.
#include <gtest/gtest.h>

#include "AnalyticsTestKit.h"

namespace AnalyticsTests {
namespace {

using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ParamValue;
using FbValue = decltype(Services::AnalyticsParameter::value);

// One value with the form each service should receive. For attribution, nullopt means the entry is
// left out, while an empty string means it is sent with empty text.
struct ConversionCase {
  const char* name;
  ParamValue value;
  std::optional<std::string> afText;  // nullopt: left out
  FbValue fbValue;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsConversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AnalyticsConversions, EachKindReachesBothServicesInItsForm) {
  // The neighbours on both sides show that leaving out or converting "p" neither disturbs nor
  // reorders the other entries.
  const ParamDict dict{{"before", int32_t{1}}, {"p", GetParam().value}, {"after", int32_t{2}}};

  const auto af = ZUB::Helpers::ZUBAnalytics::DictToAFParamDict(dict);
  Services::AttributionParameters expectedAf{{"before", "1"}};
  // An absent value leaves attribution with two entries, "before" and "after", while the analytics
  // list below still has three.
  if (GetParam().afText) expectedAf.emplace_back("p", *GetParam().afText);
  expectedAf.emplace_back("after", "2");
  EXPECT_EQ(af, expectedAf);

  const auto fb = ZUB::Helpers::ZUBAnalytics::DictToFbParamDict(dict);
  ASSERT_EQ(fb.size(), 3u) << "one parameter per entry, absent ones included";
  // Index 1 is reliable because analytics keeps a parameter even for an absent value, which then
  // holds monostate.
  EXPECT_EQ(fb[1], (Services::AnalyticsParameter{"p", GetParam().fbValue}));
  EXPECT_EQ(fb[2].name, "after");
}

// Attribution text has at most ten decimals and no trailing zeros: 0.12345678901234 rounds to
// 0.1234567890 and is written "0.123456789", and 1e-12 becomes "0". Analytics keeps the full
// double. A bool is "True" or "False" for one service and 1 or 0 for the other. The decimal case
// has 23 digits, more than a double can hold, so both services get it as text. The case names
// become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnalyticsConversions,
    ::testing::Values(
        // 0.1f widened is 0.100000001490116...: both services get the value the caller wrote.
        ConversionCase{"float_tenth", 0.1f, "0.1", 0.1}, ConversionCase{"float_third", 1.0f / 3, "0.33333334", 0.33333334},
        ConversionCase{"float_whole", 250.0f, "250", 250.0},
        ConversionCase{"double_ten_decimals", 0.12345678901234, "0.123456789", 0.12345678901234},
        ConversionCase{"double_negative", -2.5, "-2.5", -2.5},
        ConversionCase{"double_tiny", 1e-12, "0", 1e-12},
        ConversionCase{"int", int32_t{-7}, "-7", int64_t{-7}},
        ConversionCase{"long", int64_t{1} << 40, "1099511627776", int64_t{1} << 40},
        ConversionCase{"bool_true", true, "True", int64_t{1}}, ConversionCase{"bool_false", false, "False", int64_t{0}},
        ConversionCase{"decimal", *ZUB::DecimalFromText("12345678901234567890.125"), "12345678901234567890.125",
                       std::string("12345678901234567890.125")},
        ConversionCase{"absent", std::monostate{}, std::nullopt, std::monostate{}},
        ConversionCase{"string", std::string("a|b c"), "a|b c", std::string("a|b c")},
        ConversionCase{"empty_string", std::string(), "", std::string()}),
    [](const auto& info) { return std::string(info.param.name); });

class AnalyticsParams : public AnalyticsFixture {};

TEST_F(AnalyticsParams, StandardParametersDescribeThePlayersHistoryInTheirOrder) {
  auto& data = Service().Data;
  // A day is 86,400,000 ms. The previous session ends one day after the install and the clock
  // stands at day three, which gives 3 days since install and 2 since that session.
  data.installTimestamp = kInstallMs;
  data.previousSeshEndTimestamp = kInstallMs + 86'400'000;
  now = kInstallMs + 3 * 86'400'000;
  data.cDaysActive = 2;
  data.cLTSeshCount = 5;
  // The lifetime session time sent is the sum of both banks: 100.5 + 12.25 = 112.75. The current
  // session's 12.25 is also sent by itself.
  data.seshTimeBank = *ZUB::DecimalFromText("12.25");
  data.lifetimeSeshTimeBank = *ZUB::DecimalFromText("100.5");

  // With nothing stored by a consent platform, its number reads -1 and its texts read zub_null, so
  // the consent text keeps its ten parts whatever is missing.
  const ParamDict expected{{"cDaysSinceInstall", int32_t{3}},
                           {"cDaysSincePreviousSesh", int32_t{2}},
                           {"cDaysActive", int32_t{2}},
                           {"cLTSeshTime", *ZUB::DecimalFromText("112.75")},
                           {"cLTSeshCount", int32_t{5}},
                           {"cCurrentSeshTime", *ZUB::DecimalFromText("12.25")},
                           {"cAdsLTBannerStats", std::string()},
                           {"cAdsLTFullStats", std::string()},
                           {"cColdLaunchSesh", true},
                           {"cInstallerPackageName", std::string("desktop-linux")},
                           {"cConsentState", std::string("0|0|UNKNOWN|0|-1|zub_null|zub_null|zub_null|zub_null|UNKNOWN")},
                           {"cMediator", std::string("NOT_SET")}};
  EXPECT_EQ(Service().ZUBAnalyticsEventParams(), expected);
}

TEST_F(AnalyticsParams, DaysAreZeroWhileTheirTimestampsAreUnset) {
  // The clock is moved ten days on so that a count taken from kInstallMs would show up as 10
  // instead of 0.
  now = kInstallMs + 10 * 86'400'000LL;
  const ParamDict params = Service().ZUBAnalyticsEventParams();
  EXPECT_EQ(*params.Find("cDaysSinceInstall"), ParamValue(int32_t{0}));
  EXPECT_EQ(*params.Find("cDaysSincePreviousSesh"), ParamValue(int32_t{0}));
}

TEST_F(AnalyticsParams, ConsentStateReadsTheConsentPlatformsKeysFromTheStore) {
  ZUBSave::SaveInt("IABTCF_gdprApplies", 1);
  ZUBSave::SaveString("IABTCF_PurposeConsents", "1101");
  ZUBSave::SaveString("IABTCF_PublisherLegitimateInterests", "01");
  // Compared with the default text, the stored keys fill the fifth, sixth and ninth parts. The
  // consent strings are copied as text, so the leading zero of "01" survives.
  EXPECT_EQ(ZUBAnalytics::ConsentStateText(), "0|0|UNKNOWN|0|1|1101|zub_null|zub_null|01|UNKNOWN");
}

TEST_F(AnalyticsParams, DecimalSessionTimeReachesAnalyticsAsTextWithItsStoredDigits) {
  // 0.1 and 0.2 are chosen because their sum as doubles is not exactly 0.3. The text "0.3" shows
  // that the addition is done in decimal.
  Service().Data.seshTimeBank = *ZUB::DecimalFromText("0.1");
  Service().Data.lifetimeSeshTimeBank = *ZUB::DecimalFromText("0.2");
  Service().SendEvent("cSessionStart");
  ASSERT_EQ(AnalyticsEvents().size(), 1u);
  EXPECT_EQ(AnalyticsEvents()[0].Param("cLTSeshTime")->value, FbValue(std::string("0.3")));
  EXPECT_EQ(*AttributionEvents()[0].Text("cCurrentSeshTime"), "0.1");
  EXPECT_EQ(*AttributionEvents()[0].Text("cColdLaunchSesh"), "True");
  EXPECT_EQ(AnalyticsEvents()[0].Param("cColdLaunchSesh")->value, FbValue(int64_t{1}));
}

TEST_F(AnalyticsParams, TheProfilesParametersWinOverStandardOnesInPlace) {
  // These parameters go to both services, while the user properties on the next line go to
  // attribution alone. Each set has one key the SDK also fills and one it does not, to cover
  // replacing and adding.
  Profile().analyticsParams = {{"cDaysActive", std::string("profile")}, {"cLevel", int32_t{7}}};
  Profile().afUserProperties = {{"zubTestTag", std::string("af-profile")}, {"cBoard", std::string("9x9")}};
  Service().SendEvent("cGameStarted");

  ASSERT_EQ(AnalyticsEvents().size(), 1u);
  const auto fb = AnalyticsEvents()[0].analyticsParameters;
  // cDaysActive is third among the standard parameters, so index 2 shows that the profile's value
  // replaced the old one without moving it to the end.
  EXPECT_EQ(fb[2], (Services::AnalyticsParameter{"cDaysActive", std::string("profile")})) << "keeps its place";
  EXPECT_EQ(fb.back(), (Services::AnalyticsParameter{"cLevel", int64_t{7}}));
  EXPECT_EQ(AnalyticsEvents()[0].Param("zubTestTag"), nullptr) << "user properties are the attribution's";

  ASSERT_EQ(AttributionEvents().size(), 1u);
  const auto af = AttributionEvents()[0];
  EXPECT_EQ(*af.Text("cDaysActive"), "profile");
  // The SDK supplies its own zubTestTag user property, and the profile's value takes its place
  // here too.
  EXPECT_EQ(*af.Text("zubTestTag"), "af-profile");
  EXPECT_EQ(af.attributionParameters.back(), (std::pair<std::string, std::string>{"cBoard", "9x9"}));
}

TEST_F(AnalyticsParams, AttributionUserPropertiesSayZubNullForAbsentTexts) {
  // Setting just the first and last of the five groups shows their order in the joined text,
  // "3|0|0|0|10", where a group not yet drawn appears as 0.
  Service().Data.zubGroup = 3;
  Service().Data.zubGroupSub4 = 10;
  Service().Data.firstInstallBuildOrVC = 42;
  const ParamDict expected{{"zubId", std::string("zub_null")},
                           {"zubGroup", std::string("3|0|0|0|10")},
                           {"zubSdkVersion", std::string("3.0.5")},
                           {"zubTestTag", std::string("zub_null")},
                           {"installVC", int32_t{42}}};
  EXPECT_EQ(Service().ZUBUserPropertyParamsForAppsFlyer(), expected);

  // The dictionary is built from the record on every call, so these later changes show without any
  // refresh.
  Service().Data.zubId = "id-1";
  Service().Data.zubTestTag = ",gs01,";
  const ParamDict props = Service().ZUBUserPropertyParamsForAppsFlyer();
  EXPECT_EQ(*props.Find("zubId"), ParamValue(std::string("id-1")));
  EXPECT_EQ(*props.Find("zubTestTag"), ParamValue(std::string(",gs01,")));
}

}  // namespace
}  // namespace AnalyticsTests
