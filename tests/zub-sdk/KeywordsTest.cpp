/*
 * Checks the keyword list that ZUBUtilities builds and the remote clauses it matches against that
 * list. A keyword is one text of the form name:value; the app's own come first, then the SDK's 36,
 * ending with endKW:YES. The fixture fixes the clock and the app's identity so that the values can
 * be foretold, and a test calls Register when the app's keywords should take part. The record,
 * saved switches and fill history are changed before the list is built. A missing clause list and
 * an empty one both answer false, but only the missing one is reported as a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/AppInfo.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/AdFillTracking/ZUBAdFillHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/TestProfile.h"

namespace {

using ZUB::Helpers::ParamValue;
using ZUB::Helpers::ZUBAnalytics;
using ZUB::Helpers::ZUBUniquesBridge;
using ZUB::Helpers::ZUBUtilities;
using ZUB::Helpers::AdFillTracking::ZUBAdFillHelper;
using ZUB::Saving::ZUBSave;

// In milliseconds, the unit of the clock and of installTimestamp: 24 hours of 3,600,000 each.
constexpr int64_t kDay = 86'400'000;
constexpr int64_t kNow = 1706659200000 + 12 * 3'600'000;  // 2024-01-31 12:00 UTC

class KeywordsTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SdkStoreFixture::SetUp();
    // Day-based keywords compare the install time with this clock; with the real one their answers
    // would change as time passes.
    ZUBUtilities::SetClockOverride([] { return kNow; });
    Engine::AppInfo::SetIdentity("1.2.3", 123, "org.example.blocks");
    profile.keywords = {"appKW:one", "appKW:two"};
  }
  void Register() { ZUBUniquesBridge::Init(&profile); }
  ZUBAnalytics::PersistentData& data() { return ZUBAnalytics::Shared().Data; }
  // Drops as many entries as the profile has keywords. The list must be at least that long, or the
  // range would start past its end, so the caller asserts the size first.
  std::vector<std::string> Sdk(const std::vector<std::string>& all) const {
    return {all.begin() + static_cast<long>(profile.keywords.size()), all.end()};
  }
  // Builds the list anew at each call, so it sees changes made since the last one. The whole text
  // has to be equal: "zubG:6" is not found in "zubG:60".
  bool Has(const std::string& keyword) const {
    const auto all = ZUBUtilities::GetKeywords();
    return std::find(all.begin(), all.end(), keyword) != all.end();
  }

  TestDoubles::TestProfile profile;  // unregistered by its destructor
};

TEST_F(KeywordsTest, ANewPlayerGetsTheAppsKeywordsThenTheSdksThirtySix) {
  Register();
  const std::vector<std::string> all = ZUBUtilities::GetKeywords();
  // An assertion rather than an expectation: it ends the test before the indexing below could run
  // past a shorter list.
  ASSERT_EQ(all.size(), profile.keywords.size() + 36);
  EXPECT_EQ(all[0], "appKW:one");
  EXPECT_EQ(all[1], "appKW:two");
  const std::vector<std::string> expected = {
      "appVersion:1.2.3", "versionCode:123", "fIVC:0", "fIV:0", "osV:" + ZUBUtilities::GetAndroidSDKRelease(),
      "osVInt:0", "isDevMode:NO", "afMS:not_set", "isOrg:NO", "zubG:0", "zubGS1:0", "zubGS2:0", "zubGS3:0",
      "zubGS4:0", "zubGGT5:NO", "zubGS1GT5:NO", "zubGS2GT5:NO", "zubGS3GT5:NO", "zubGS4GT5:NO", "cDsiGT0:NO",
      "cDsiGT1:NO", "cDsiGT7:NO", "cDsiGT30:NO", "cDaGT0:NO", "cDaGT1:NO", "cDaGT7:NO", "cDaGT30:NO",
      "ZUBSDKVersion:3.0.5", "cFill3First:-1", "cFill3Last:-1", "cFill10Last:-1", "cFill20First:-1",
      "cFill20Last:-1", "cFillLt:-1", "cFillFloorIdX:-1", "endKW:YES"};
  // Compares the order as well as the content, so a keyword added or moved in the SDK has to be
  // changed in the expected list too.
  EXPECT_EQ(Sdk(all), expected);
}

TEST_F(KeywordsTest, KeywordsFollowTheRecordTheSavedSwitchesAndTheFillHistory) {
  Register();
  // The GT5 keywords are strict: 6 gives YES, while the 5 in zubGroupSub gives NO.
  data().zubGroup = 6;
  data().zubGroupSub = 5;
  data().zubGroupSub4 = 10;
  data().firstInstallBuildOrVC = 99;
  data().firstInstallVersion = "0.9";
  // Eight days lie between two limits, so cDsiGT7 becomes YES and cDsiGT30 stays NO. The 2 active
  // days below do the same for cDaGT1 and cDaGT7.
  data().installTimestamp = kNow - 8 * kDay;
  data().cDaysActive = 2;
  ZUBSave::SaveBool("isDevModeEnabled", true);
  ZUBSave::SaveString("AF_Attr-mediaSource", "Organic");
  // A game start followed by a fill gives the history its first entry, which moves cFillLt from -1
  // to 10.
  ZUBAdFillHelper::OnGameStartWhileAdGateSatisfied();
  ZUBAdFillHelper::OnAdFill();

  for (const char* keyword :
       {"fIVC:99", "fIV:0.9", "isDevMode:YES", "afMS:Organic", "isOrg:YES", "zubG:6", "zubGGT5:YES", "zubGS1:5",
        "zubGS1GT5:NO", "zubGS4GT5:YES", "cDsiGT7:YES", "cDsiGT30:NO", "cDaGT1:YES", "cDaGT7:NO", "cFillLt:10"})
    EXPECT_TRUE(Has(keyword)) << keyword;
}

TEST_F(KeywordsTest, WithoutAProfileOnlyTheSdksKeywordsAreBuilt) {
  // The fixture's profile holds two keywords but is not registered, so they must stay out and the
  // SDK's first keyword leads the list.
  const std::vector<std::string> all = ZUBUtilities::GetKeywords();
  EXPECT_EQ(all.size(), 36u);
  EXPECT_EQ(all.front(), "appVersion:1.2.3");
  EXPECT_EQ(all.back(), "endKW:YES");
}

struct RemoteCase {
  // Also serves as the suffix of the test's name, where GoogleTest accepts only letters, digits
  // and underscores, and no duplicates.
  const char* name;
  // One matching clause is enough. Within a clause, terms are joined by " AND " and all must hold;
  // a leading minus asks that the keyword be absent.
  std::vector<std::string> clauses;
  bool expected;
};

// GoogleTest finds this by argument type and prints the name for a case, not its raw bytes.
void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }

class RemoteKeywordsTest : public KeywordsTest, public ::testing::WithParamInterface<RemoteCase> {};

// The device: not in developer mode, media source "campaign", test group 3.
TEST_P(RemoteKeywordsTest, MatchesWhenAnyClauseHasAllItsTerms) {
  Register();
  data().zubGroup = 3;
  ZUBSave::SaveString("AF_Attr-mediaSource", "campaign");
  EXPECT_EQ(ZUBUtilities::RemoteKeywordsApply(GetParam().clauses), GetParam().expected);
  EXPECT_TRUE(services.log->AnalyticsEvents().empty()) << "a plain answer sends nothing";
}

// With group 3, {"zubG:4", "zubG:3"} fails on its first clause and matches on its second. "zubG:3
// AND " fails although its first term holds, because the empty term after the separator matches
// nothing. In the last case a negated term and an empty clause both fail before the media source
// matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteKeywordsTest,
    ::testing::Values(RemoteCase{"NotDevAndNotOrganic", {"isDevMode:NO AND -isOrg:YES"}, true},
                      RemoteCase{"NegatedTermPresentFails", {"isDevMode:NO AND -isOrg:NO"}, false},
                      RemoteCase{"EmptyList", {}, false},
                      RemoteCase{"GroupThreeOrFour", {"zubG:4", "zubG:3"}, true},
                      RemoteCase{"GroupFourOrFive", {"zubG:4", "zubG:5"}, false},
                      RemoteCase{"EmptyClause", {""}, false},
                      RemoteCase{"EmptyTermInClause", {"zubG:3 AND "}, false},
                      RemoteCase{"CaseMatters", {"zubg:3"}, false},
                      RemoteCase{"WholeKeywordOnly", {"zubG:"}, false},
                      RemoteCase{"AppKeywordCounts", {"appKW:two AND endKW:YES"}, true},
                      RemoteCase{"LaterClauseMatches", {"-zubG:3", "", "afMS:campaign"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeywordsTest, AnAbsentListIsFalseAndReportedToBothServices) {
  Register();
  profile.adalytics2Params.Set("cAppParam", std::string("app"));
  EXPECT_FALSE(ZUBUtilities::RemoteKeywordsApply(std::nullopt));
  EXPECT_EQ(LogsMentioning("RemoteKeywordsApply Exception with remoteKw: null"), 0)
      << "that line is a debug line, shown in developer mode only";

  const auto analytics = services.log->AnalyticsEvents();
  const auto attribution = services.log->AttributionEvents();
  // The sizes are asserted before element 0 is read from either list.
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(analytics[0].name, "cKeywordCheckException");
  EXPECT_EQ(attribution[0].name, "cKeywordCheckException");
  // Pointers into one parameter list: their order is the list's order.
  const auto* standard = analytics[0].Param("cDaysSinceInstall");
  const auto* app = analytics[0].Param("cAppParam");
  const auto* details = analytics[0].Param("cDetails");
  ASSERT_NE(standard, nullptr) << "standard parameters come first";
  ASSERT_NE(app, nullptr);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(std::get<std::string>(details->value), "the remote keyword list is absent");
  EXPECT_LT(standard, app);
  EXPECT_LT(app, details);
  // Text gives a pointer, so it is checked before the next line reads through it.
  ASSERT_NE(attribution[0].Text("cDetails"), nullptr);
  EXPECT_EQ(*attribution[0].Text("cDetails"), "the remote keyword list is absent");
}

TEST_F(KeywordsTest, TheFailureLineNamesTheListInDeveloperMode) {
  Register();
  // The only difference from the call in the test above: the same failure now leaves its log line.
  SetDevMode(true);
  EXPECT_FALSE(ZUBUtilities::RemoteKeywordsApply(std::nullopt));
  EXPECT_EQ(LogsMentioning("RemoteKeywordsApply Exception with remoteKw: null"), 1);
}

TEST_F(KeywordsTest, LocalKeywordsAreWrittenOutEachFollowedByAComma) {
  Register();
  ZUBUtilities::LogLocalKeywords();
  // The opening tag stands directly before the app's first keyword, which pins the start of the
  // list; the next check shows that the last keyword gets its comma too.
  EXPECT_EQ(LogsMentioning("<size=50%>appKW:one, appKW:two, appVersion:1.2.3, "), 1);
  EXPECT_EQ(LogsMentioning("endKW:YES, "), 1);
}

}  // namespace
