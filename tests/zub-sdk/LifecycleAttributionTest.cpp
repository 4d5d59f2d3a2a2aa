// The attribution listener: conversion data of organic and non-organic installs, the event
// sent once per installation, the load-time flags and the failure path.
#include <gtest/gtest.h>

#include "zub-sdk/LifecycleTestKit.h"

namespace LifecycleTests {
namespace {

using TestDoubles::ServiceCall;

// Feeds the lifecycle's attribution listener with conversion data or failures and checks what it
// stores and reports. A test launches the app, hands JSON or an error text to the listener, then
// reads the saved AF_Attr- keys, the analytics user properties and the calls logged for the two
// services. Launch has to come first, since start-up is what registers the listener the helpers
// call through. Saved values outlive a relaunch inside a test, which is how the
// once-per-installation rules show, while the logged calls asserted after a second Launch are that
// launch's alone.
class LifecycleAttribution : public LifecycleFixture {
 protected:
  // Takes effect within the call: the tests assert straight after it, without running a frame in
  // between.
  void Deliver(const std::string& json) { services.attribution->listener->onConversionDataSuccess(json); }
  void Fail(const std::string& error) { services.attribution->listener->onConversionDataFail(error); }

  // Returns a copy made at this moment, so a test must ask again after a later delivery to see
  // whether another event went out.
  std::vector<ServiceCall> AnalyticsNamed(const std::string& name) const {
    return TestDoubles::Named(services.log->AnalyticsEvents(), name);
  }
  std::vector<ServiceCall> AttributionNamed(const std::string& name) const {
    return TestDoubles::Named(services.log->AttributionEvents(), name);
  }
  // Either service's parameter as text (analytics texts and integers).
  static std::string TextOf(const ServiceCall& call, const std::string& name) {
    // A direct text is tried first, then the typed parameter, whose integers become decimal text.
    // One expected string such as "1" can thus be compared with either service's call.
    if (const std::string* text = call.Text(name)) return *text;
    if (const auto* parameter = call.Param(name)) {
      if (const auto* text = std::get_if<std::string>(&parameter->value)) return *text;
      if (const auto* number = std::get_if<int64_t>(&parameter->value)) return std::to_string(*number);
    }
    // An absent parameter, or one of another type, gives a marker that matches no expected value,
    // so the comparison fails readably instead of following a null pointer.
    return "<missing>";
  }
  std::string UserProperty(const std::string& name) const {
    // The marker tells a property that was never set from one that was set to some value. The loop
    // does not stop at the first match, so the latest setting wins.
    std::string value = "<unset>";
    for (const auto& call : services.log->Of("analytics", "SetUserProperty"))
      if (call.name == name) value = call.value;
    return value;
  }
};

// Mixes JSON types on purpose: the launch flag is a boolean and the cost is text. It leaves out
// af_sub2 and the agency, so the same delivery also shows what absent members turn into.
constexpr const char* kNonOrganic = R"({"af_status":"Non-organic","is_first_launch":true,
  "media_source":"googleadwords_int","campaign":"Spring Campaign Block Puzzle US","af_siteid":"site-9",
  "af_sub1":"lc04a","clickid":"click-1","cost_cents_USD":"12","install_time":"2024-01-02 03:04:05"})";

// The first delivery has to save, publish and report; the second launch then separates what is
// overwritten from what is written or sent only once.
TEST_F(LifecycleAttribution, ANonOrganicInstallIsSavedPublishedAndReportedOnce) {
  Launch();
  Run(3);
  Deliver(kNonOrganic);

  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-sub1"), "lc04a");
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-mediaSource"), "googleadwords_int");
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-campaign"), "Spring Campaign Block Puzzle US");
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-siteId"), "site-9");
  // The JSON has no af_sub2, yet the key is written, with zub_null as its value.
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-sub2"), "zub_null");
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-campaign-only-set-once"), "Spring Campaign Block Puzzle US");
  EXPECT_EQ(UserProperty("AF_MEDIA_SOURCE"), "googleadwords_int");
  // Only the user property carries the shortened campaign; the saved key and both events keep the
  // whole text.
  EXPECT_EQ(UserProperty("AF_CAMPAIGN"), "Spring C 2 US");
  EXPECT_EQ(UserProperty("AF_SITE_ID"), "site-9");

  const auto analytics = AnalyticsNamed("cAFAttributionData");
  const auto attribution = AttributionNamed("cAFAttributionData");
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  // Both services must carry the same values, so one set of expectations runs over the two calls.
  for (const ServiceCall* call : {&analytics[0], &attribution[0]}) {
    EXPECT_EQ(TextOf(*call, "cAFSub1"), "lc04a");
    EXPECT_EQ(TextOf(*call, "cAFCampaign"), "Spring Campaign Block Puzzle US");
    EXPECT_EQ(TextOf(*call, "cAFClickId"), "click-1");
    EXPECT_EQ(TextOf(*call, "cAFCostCentsUSD"), "12");
    EXPECT_EQ(TextOf(*call, "cAFAgency"), "zub_null");
    // The JSON boolean true is sent as 1.
    EXPECT_EQ(TextOf(*call, "cAFIsFirstLaunch"), "1");
    EXPECT_EQ(TextOf(*call, "ZUB_ID"), *Record().zubId);
  }
  const auto loaded = AnalyticsNamed("cAppsFlyerLoadedAttrData");
  ASSERT_EQ(loaded.size(), 1u);
  // Three one-second frames ran before the delivery, hence "3".
  EXPECT_EQ(TextOf(loaded[0], "cSecondsToLoad"), "3");
  EXPECT_TRUE(AttributionNamed("cAppsFlyerLoadedAttrData").empty()) << "analytics only";

  // The next launch's delivery: a later campaign, no longer a first launch.
  Focus(false);
  // Launching again over the same saved data stands for the next start of an installed app.
  Launch();
  Deliver(R"({"af_status":"Non-organic","is_first_launch":"false","campaign":"Autumn"})");
  EXPECT_TRUE(AnalyticsNamed("cAFAttributionData").empty()) << "once per installation";
  EXPECT_TRUE(AnalyticsNamed("cAppsFlyerLoadedAttrData").empty());
  // The plain campaign key follows the latest delivery, while the set-once key keeps the first
  // one.
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-campaign"), "Autumn");
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-campaign-only-set-once"), "Spring Campaign Block Puzzle US");
}

// An organic delivery names no source or campaign, so the event fields are filled with the status
// word while the campaign and site properties stay at zub_null.
TEST_F(LifecycleAttribution, AnOrganicInstallSendsOrganicInEveryField) {
  Launch();
  Deliver(R"({"af_status":"Organic","is_first_launch":"True"})");

  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-mediaSource"), "Organic");
  EXPECT_EQ(UserProperty("AF_MEDIA_SOURCE"), "Organic");
  EXPECT_EQ(UserProperty("AF_CAMPAIGN"), "zub_null");
  EXPECT_EQ(UserProperty("AF_SITE_ID"), "zub_null");
  const auto sent = AttributionNamed("cAFAttributionData");
  ASSERT_EQ(sent.size(), 1u);
  int organic = 0;
  // Counts parameters whose name begins with cAF and whose value is exactly Organic.
  // cAFIsFirstLaunch has the prefix too but holds "1", so it is not among the 20.
  for (const auto& [key, value] : sent[0].attributionParameters) organic += key.rfind("cAF", 0) == 0 && value == "Organic";
  EXPECT_EQ(organic, 20);
  EXPECT_EQ(TextOf(sent[0], "cAFIsFirstLaunch"), "1") << "compared without case";

  // A repeated delivery within the same launch must not add a second event.
  Deliver(R"({"af_status":"Organic","is_first_launch":true})");
  EXPECT_EQ(AttributionNamed("cAFAttributionData").size(), 1u);
}

// The value is pasted into the JSON unchanged, so a text case brings its own quotes and a bare
// true or 1 stays a boolean or a number.
struct FirstLaunchCase {
  const char* value;  // the "is_first_launch" member as JSON text; nullptr: absent
  const char* sent;
};
// Streaming a null character pointer is undefined behaviour, so the absent case needs its own
// word.
void PrintTo(const FirstLaunchCase& c, std::ostream* out) { *out << (c.value ? c.value : "absent"); }

class LifecycleAttributionFirstLaunch : public LifecycleAttribution,
                                        public ::testing::WithParamInterface<FirstLaunchCase> {};

TEST_P(LifecycleAttributionFirstLaunch, IsReadWithoutCaseAndAnythingElseIsMinusOne) {
  Launch();
  // The member brings its own leading comma, so leaving it out still gives valid JSON. The value
  // true produces {"af_status":"Organic","is_first_launch":true}.
  const std::string member = GetParam().value ? std::string(R"(,"is_first_launch":)") + GetParam().value : "";
  Deliver(R"({"af_status":"Organic")" + member + "}");
  const auto sent = AttributionNamed("cAFAttributionData");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(TextOf(sent[0], "cAFIsFirstLaunch"), GetParam().sent);
}

// An absent member counts as false and gives 0, whereas one that is present but neither true nor
// false gives -1. The number 1 belongs to the latter and is not read as true.
INSTANTIATE_TEST_SUITE_P(Values, LifecycleAttributionFirstLaunch,
                         ::testing::Values(FirstLaunchCase{R"("TRUE")", "1"}, FirstLaunchCase{"true", "1"},
                                           FirstLaunchCase{R"("FaLsE")", "0"}, FirstLaunchCase{nullptr, "0"},
                                           FirstLaunchCase{R"("yes")", "-1"}, FirstLaunchCase{R"("")", "-1"},
                                           FirstLaunchCase{"1", "-1"}));

TEST_F(LifecycleAttribution, AnOrganicInstallIsReportedOnceAcrossLaunches) {
  for (int launch = 0; launch < 3; ++launch) {
    SCOPED_TRACE(launch);
    Launch();
    Deliver(R"({"af_status":"Organic","is_first_launch":"false"})");
    // Each Launch begins with an empty call log, so the expected 0 means that this launch sent
    // nothing.
    EXPECT_EQ(AttributionNamed("cAFAttributionData").size(), launch == 0 ? 1u : 0u);
    EXPECT_EQ(ZUBSave::LoadString("AF_Attr-mediaSource"), "Organic");
    Focus(false);
    // An hour away is enough for a new session, so the event is seen not to come back with one.
    now += kHourMs;
  }
}

// The cut applies to the event parameter only: 150 characters go in, 100 are sent and 150 are
// saved.
TEST_F(LifecycleAttribution, LongValuesAreCutToAHundredCharacters) {
  Launch();
  const std::string longSub(150, 'x');
  Deliver(R"({"af_status":"Non-organic","af_sub2":")" + longSub + R"("})");

  const auto sent = AnalyticsNamed("cAFAttributionData");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(TextOf(sent[0], "cAFSub2"), std::string(100, 'x'));
  EXPECT_EQ(ZUBSave::LoadString("AF_Attr-sub2"), longSub) << "the saved value is whole";
  EXPECT_EQ(TextOf(sent[0], "cAFIsFirstLaunch"), "0") << "is_first_launch defaults to false";
}

// A status that is neither Organic nor Non-organic saves and sends nothing, but it uses up the one
// load-time report, so the failure that follows stays silent.
TEST_F(LifecycleAttribution, AnUnknownStatusOnlyMarksTheLoadTimeAsLogged) {
  Launch();
  Deliver(R"({"af_status":"Pending","is_first_launch":"maybe"})");

  EXPECT_TRUE(AnalyticsNamed("cAFAttributionData").empty());
  EXPECT_FALSE(ZUBSave::KeyExists("AF_Attr-mediaSource"));
  EXPECT_TRUE(ZUBSave::LoadBool(ZUBLifecycle::KEY_ATTR_TIME_LOGGED, false));
  EXPECT_TRUE(AnalyticsNamed("cAppsFlyerLoadedAttrData").empty());

  Fail("late failure");
  EXPECT_TRUE(AnalyticsNamed("cAppsFlyerLoadedAttrDataFail").empty()) << "the load time is already logged";
}

TEST_F(LifecycleAttribution, AFailureIsReportedOnceWithItsCutMessage) {
  Launch();
  Run(2);
  // The prefix takes 8 of the 100 characters that are kept, so 92 of the 120 letters remain in the
  // report.
  Fail("timeout " + std::string(120, 'e'));
  Fail("second failure");

  const auto failed = AnalyticsNamed("cAppsFlyerLoadedAttrDataFail");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(TextOf(failed[0], "errorMessage"), ("timeout " + std::string(120, 'e')).substr(0, 100));
  EXPECT_EQ(TextOf(failed[0], "cSecondsToLoad"), "2");
  EXPECT_TRUE(AttributionNamed("cAppsFlyerLoadedAttrDataFail").empty()) << "analytics only";

  // The load-time report and the attribution event are guarded separately: the failure used up the
  // first and leaves the second free.
  Deliver(R"({"af_status":"Organic","is_first_launch":"true"})");
  EXPECT_TRUE(AnalyticsNamed("cAppsFlyerLoadedAttrData").empty()) << "the time was logged by the failure";
  EXPECT_EQ(AnalyticsNamed("cAFAttributionData").size(), 1u) << "the attribution itself still goes out";
}

TEST_F(LifecycleAttribution, UnreadableConversionDataTakesTheFailurePath) {
  Launch();
  // One text is no JSON at all, one is valid JSON but an array instead of an object, and one is
  // empty. All take the same path, and the load-time flag keeps the three failures to one report.
  for (const char* text : {"not json", "[1,2]", ""}) Deliver(text);

  const auto failed = AnalyticsNamed("cAppsFlyerLoadedAttrDataFail");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(TextOf(failed[0], "errorMessage").find("unreadable conversion data"), std::string::npos);
  EXPECT_TRUE(AnalyticsNamed("cAFAttributionData").empty());
}

TEST_F(LifecycleAttribution, AppOpenAttributionChangesNothing) {
  Launch();
  // The count covers the calls of all the logged services, so a call to any of them from either
  // callback would show.
  const auto before = services.log->calls.size();
  services.attribution->listener->onAppOpenAttribution(R"({"link":"x"})");
  services.attribution->listener->onAppOpenAttributionFailure("no link");
  EXPECT_EQ(services.log->calls.size(), before);
  EXPECT_FALSE(ZUBSave::KeyExists(ZUBLifecycle::KEY_ATTR_TIME_LOGGED));
}

}  // namespace
}  // namespace LifecycleTests
