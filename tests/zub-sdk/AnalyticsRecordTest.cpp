// The analytics record: its load by field name, the identity and test groups made once, their
// publication, and a run's test tag override that is never saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "AnalyticsTestKit.h"
#include "engine/Random.h"

namespace AnalyticsTests {
namespace {

// Tests that start from a saved record call Store before the first Init, because a later load in
// the same process is ignored.
class AnalyticsRecord : public AnalyticsFixture {
 protected:
  void Store(const std::string& json) { ZUBSave::SaveString(ZUBAnalytics::SAVE_KEY, json); }
};

TEST_F(AnalyticsRecord, AnOldRecordLoadsItsFieldsAndKeepsDefaultsForTheMissingOnes) {
  // Fields are matched by name, so the unknown retiredField is skipped and the order of the keys
  // does not matter. The time bank is stored as text to keep its decimal digits.
  Store(R"({"zubId":"old-id","zubGroup":4,"cLTSeshCount":9,"seshTimeBank":"12.5","retiredField":true})");
  Service().Init();
  const auto& data = Service().Data;
  EXPECT_EQ(data.zubId, "old-id");
  EXPECT_EQ(data.zubGroup, 4);
  EXPECT_EQ(data.cLTSeshCount, 9);
  EXPECT_EQ(data.seshTimeBank, *ZUB::DecimalFromText("12.5"));
  EXPECT_EQ(data.firstInstallVersion, "0") << "a field the old record lacks keeps its default";
  EXPECT_EQ(data.zubTestTag, std::nullopt);
  EXPECT_EQ(data.cDaysActiveUTC, 0);
}

TEST_F(AnalyticsRecord, InitRunsOncePerProcess) {
  Store(R"({"cDaysActive":3})");
  Service().Init();
  // Three different values tell the sources apart: 3 was loaded, 5 is the live change and 8 is in
  // the store. Still finding 5 means that neither the second Init nor the direct LoadData read the
  // store again.
  Service().Data.cDaysActive = 5;
  Store(R"({"cDaysActive":8})");
  Service().Init();
  Service().LoadData();
  EXPECT_EQ(Service().Data.cDaysActive, 5);
}

TEST_F(AnalyticsRecord, InitWithoutASavedRecordGivesTheDefaults) {
  // The live record is dirtied first, so the defaults seen afterwards must come from Init and not
  // from a fresh object.
  Service().Data.cLTSeshCount = 3;
  Service().Data.zubTestTag = "stale";
  Service().Init();
  EXPECT_EQ(Service().Data.cLTSeshCount, 0);
  EXPECT_EQ(Service().Data.zubTestTag, std::nullopt);
  EXPECT_EQ(Service().Data.firstInstallVersion, "0");
}

TEST_F(AnalyticsRecord, SaveDataWritesEveryFieldInRecordOrderAndReadsBackTheSame) {
  Service().Init();
  Service().Data.zubId = "abc";
  // Twenty significant digits are more than a double can carry, so this value would come back
  // changed if it passed through one.
  Service().Data.lifetimeSeshTimeBank = *ZUB::DecimalFromText("1234567890.0123456789");
  Service().SaveData();
  const auto stored = StoredRecord();
  // The count covers the whole record. A field added to it or removed from it has to change this
  // number as well.
  ASSERT_EQ(stored.size(), 22u);
  EXPECT_EQ(stored.begin().key(), "zubId");
  EXPECT_EQ(stored["zubTestTag"], nullptr) << "absent is null";
  EXPECT_EQ(stored["lifetimeSeshTimeBank"], "1234567890.0123456789");

  // This has to be a copy, because the reset below discards the service's state. Comparing the two
  // as JSON then covers every saved field at once.
  const auto saved = Service().Data;
  ZUBAnalytics::ResetProcessState();
  Service().Init();
  EXPECT_EQ(nlohmann::ordered_json(Service().Data), nlohmann::ordered_json(saved));
}

TEST_F(AnalyticsRecord, FocusLossStampsTheSessionEndAndSaves) {
  Service().Init();
  now = kInstallMs + 5000;
  // The end time is stamped before the save. In the other order the store would still hold the
  // previous session end.
  Service().HandleOnApplicationFocusFalse();
  EXPECT_EQ(Service().Data.previousSeshEndTimestamp, kInstallMs + 5000);
  EXPECT_EQ(StoredRecord()["previousSeshEndTimestamp"], kInstallMs + 5000);
}

// --- ids and groups

TEST_F(AnalyticsRecord, AFirstStartMakesTheIdAndAllGroupsMirrorsThemAndSaves) {
  Profile();
  Service().Init();
  Service().MakeAndSetIdsAndGroups();
  const auto& data = Service().Data;
  // The id is optional, so its presence is asserted before it is dereferenced below.
  ASSERT_TRUE(data.zubId);
  EXPECT_THAT(*data.zubId, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  EXPECT_EQ(ZUBSave::LoadString("zub_id"), *data.zubId);
  // Pairs each group with the separate key that mirrors it outside the record. The groups are
  // copied, so later changes to the record would not show here.
  const std::pair<int, const char*> groups[] = {{data.zubGroup, "zub_group_number"},
                                                {data.zubGroupSub, "zub_group_sub_number"},
                                                {data.zubGroupSubSub, "zub_group_sub_sub_number"},
                                                {data.zubGroupSub3, "zub_group_sub3_number"},
                                                {data.zubGroupSub4, "zub_group_sub4_number"}};
  for (const auto& [value, key] : groups) {
    EXPECT_GE(value, 1) << key;
    EXPECT_LE(value, 10) << key;
    // The fallback 0 lies outside the range 1 to 10, so a mirror that was never written cannot
    // pass as a match.
    EXPECT_EQ(ZUBSave::LoadInt(key, 0), value) << key;
  }
  EXPECT_EQ(StoredRecord()["zubId"], *data.zubId);
  EXPECT_EQ(StoredRecord()["zubTestTag"], ",pd50,") << "the profile's tag is saved with them";
}

TEST_F(AnalyticsRecord, AnUndrawnGroupOfAnOldSaveIsDrawnAndDrawnOnesAreKept) {
  // A stored 0 marks a group that has not been drawn yet, so just zubGroup is due here. The others
  // keep 7, 1, 10 and 2.
  Store(R"({"zubId":"kept-id","zubGroup":0,"zubGroupSub":7,"zubGroupSubSub":1,"zubGroupSub3":10,"zubGroupSub4":2})");
  // With the profile reporting no tag change, the save checked at the end can be due only to the
  // drawn group.
  Profile().setTestTagResult = false;
  Service().Init();
  Service().MakeAndSetIdsAndGroups();
  const auto& data = Service().Data;
  EXPECT_EQ(data.zubId, "kept-id");
  EXPECT_GE(data.zubGroup, 1);
  EXPECT_LE(data.zubGroup, 10);
  EXPECT_EQ(ZUBSave::LoadInt("zub_group_number", 0), data.zubGroup);
  EXPECT_EQ((std::vector<int>{data.zubGroupSub, data.zubGroupSubSub, data.zubGroupSub3, data.zubGroupSub4}),
            (std::vector<int>{7, 1, 10, 2}));
  EXPECT_FALSE(ZUBSave::KeyExists("zub_group_sub_number")) << "only a drawn group is mirrored";
  EXPECT_EQ(StoredRecord()["zubGroup"], data.zubGroup) << "a drawn group is saved";
}

TEST_F(AnalyticsRecord, NothingMadeAndNoTagChangeSavesNothing) {
  Store(R"({"zubId":"id","zubGroup":1,"zubGroupSub":2,"zubGroupSubSub":3,"zubGroupSub3":4,"zubGroupSub4":5})");
  // The id and all five groups already exist, so a tag change is the one remaining reason to save,
  // and this rules it out.
  Profile().setTestTagResult = false;
  Service().Init();
  Service().Data.cDaysActive = 99;  // would show up if the record were saved
  Service().MakeAndSetIdsAndGroups();
  EXPECT_EQ(Profile().Calls("SetZUBTestTag"), 1);
  // A save writes all fields, so the key would appear in the store whatever its value. Its absence
  // shows that the stored text was left alone.
  EXPECT_FALSE(StoredRecord().contains("cDaysActive"));
}

TEST_F(AnalyticsRecord, DrawingGroupsLeavesTheGamesGeneratorWhereItWas) {
  Profile().setTestTagResult = false;
  Engine::Random::InitState(12345u);
  // The state is captured after seeding and compared after all the draws. If the groups used the
  // game's generator, a seeded game would play out differently depending on whether groups had
  // been drawn.
  const Engine::Random::State before = Engine::Random::state();
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    // Groups are drawn only while they are 0, so without this reset the rounds after the first
    // would draw nothing.
    Service().Data.zubGroup = Service().Data.zubGroupSub = Service().Data.zubGroupSubSub = 0;
    Service().Data.zubGroupSub3 = Service().Data.zubGroupSub4 = 0;
    Service().MakeAndSetIdsAndGroups();
    // Three of the five groups are collected in each of 300 rounds, which makes the 900 draws
    // counted below.
    for (int g : {Service().Data.zubGroup, Service().Data.zubGroupSub, Service().Data.zubGroupSub4}) {
      ASSERT_GE(g, 1);
      ASSERT_LE(g, 10);
      seen.insert(g);
    }
  }
  EXPECT_EQ(Engine::Random::state(), before);
  // 900 draws miss a value of ten with odds below 1e-40: every value is reachable.
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(AnalyticsRecord, CustomerUserIdHasItsExactForm) {
  auto& data = Service().Data;
  data.zubId = "0a1b2c3d-0000-4000-8000-00000000abcd";
  data.zubGroup = 3;
  data.zubGroupSub = 4;
  data.zubGroupSubSub = 5;
  // This group and the next get values of their own to show that they stay out of the customer
  // user id: neither 6 nor 7 appears as a part of it.
  data.zubGroupSub3 = 6;
  data.zubGroupSub4 = 7;
  data.zubTestTag = ",gs01,sv02,";
  EXPECT_EQ(Service().CustomerUserId(), "3|0a1b2c3d-0000-4000-8000-00000000abcd|4|5|3.0.5||NOT_SET|,gs01,sv02,");
  data.zubTestTag.reset();
  // Without a tag the last separator is still written, so the number of parts stays the same.
  EXPECT_EQ(Service().CustomerUserId(), "3|0a1b2c3d-0000-4000-8000-00000000abcd|4|5|3.0.5||NOT_SET|");
}

TEST_F(AnalyticsRecord, IdentityGoesToEveryServiceWhenTheAnalyticsPlatformIsReady) {
  auto& data = Service().Data;
  data.zubId = "id-9";
  data.zubGroup = 1;
  data.zubGroupSub = 2;
  data.zubGroupSubSub = 3;
  data.zubGroupSub3 = 4;
  data.zubGroupSub4 = 5;
  data.zubTestTag = ",gs02,";
  data.firstInstallBuildOrVC = 10;
  Service().SetZubIdAndGroupsProperties();

  EXPECT_EQ(Values("attribution", "SetCustomerUserId"), std::vector<std::string>{"1|id-9|2|3|3.0.5||NOT_SET|,gs02,"});
  // One list serves both the analytics user properties and the crash keys, so the two must agree
  // in names, values and order. Unlike the customer user id, ZUB_GROUP holds all five groups.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AF_ID", "test-af-id"},     {"ZUB_ID", "id-9"},     {"ZUB_SDK_VERSION", "3.0.5"},
      {"ZUB_GROUP", "1|2|3|4|5"},   {"MEDIATOR", "NOT_SET"}, {"ZUB_TEST_TAG", ",gs02,"},
      {"INSTALL_VC", "10"}};
  EXPECT_EQ(UserProperties(), expected);
  EXPECT_EQ(Values("analytics", "SetUserId"), std::vector<std::string>{"id-9"});
  EXPECT_EQ(crashes->keys, expected);
  EXPECT_EQ(crashes->userIds, std::vector<std::string>{"id-9"});
}

TEST_F(AnalyticsRecord, BeforeTheAnalyticsPlatformIsReadyOnlyTheCustomerUserIdIsSet) {
  services.analytics->SetReady(false);
  Service().Data.zubId = "id-9";
  Service().SetZubIdAndGroupsProperties();
  // Attribution does not wait for the analytics platform. The user properties, the analytics user
  // id and the crash identity do.
  EXPECT_EQ(Values("attribution", "SetCustomerUserId").size(), 1u);
  EXPECT_TRUE(UserProperties().empty());
  EXPECT_TRUE(Values("analytics", "SetUserId").empty());
  EXPECT_TRUE(crashes->keys.empty());
  EXPECT_TRUE(crashes->userIds.empty());
}

// --- a run's tag override

TEST_F(AnalyticsRecord, ARunsTagOverrideIsUsedButTheRecordKeepsItsOwnTag) {
  // Every group is already drawn and the id is present, so the tag is the only thing in play
  // during this test.
  Store(R"({"zubId":"id","zubGroup":1,"zubGroupSub":1,"zubGroupSubSub":1,"zubGroupSub3":1,"zubGroupSub4":1,"zubTestTag":",gs01,"})");
  Profile().setTestTagResult = true;
  // Given before Init on purpose: loading the record brings in ",gs01,", and the override has to
  // win over it afterwards.
  Service().OverrideTestTagForRun(",gs02,");
  Service().Init();
  EXPECT_EQ(Service().Data.zubTestTag, ",gs02,") << "the override outlives the load";
  EXPECT_TRUE(ZUBAnalytics::TestTagContains(",gs02,"));

  Service().MakeAndSetIdsAndGroups();
  // The profile decides from the record's own tag. Showing it the override would let a one-run
  // value influence what gets saved.
  EXPECT_EQ(Profile().tagsSeen, (std::vector<std::optional<std::string>>{",gs01,"})) << "the profile sees the record's tag";
  EXPECT_EQ(Service().Data.zubTestTag, ",gs02,");
  EXPECT_EQ(Values("attribution", "SetCustomerUserId").back(), "1|id|1|1|3.0.5||NOT_SET|,gs02,");
  Service().HandleOnApplicationFocusFalse();
  // The live tag is ",gs02," at the moment of this save, so the record's own tag must be kept
  // aside and written in its place.
  EXPECT_EQ(StoredRecord()["zubTestTag"], ",gs01,");

  // The next run without the option gets the record's tag back.
  ZUBAnalytics::ResetProcessState();
  // The override ends with the process state, so this load shows the stored tag again.
  Service().Init();
  EXPECT_EQ(Service().Data.zubTestTag, ",gs01,");
}

TEST_F(AnalyticsRecord, ATagGivenBeforeTheServiceStartsIsUsedFromItsStart) {
  Store(R"({"zubId":"id","zubGroup":1,"zubGroupSub":1,"zubGroupSubSub":1,"zubGroupSub3":1,"zubGroupSub4":1,"zubTestTag":",gs01,"})");
  // Whether the service exists is noted first and compared, not assumed, since the setup may
  // already have made it. The check is that handing over the tag changes nothing about that.
  const bool existed = ZUBAnalytics::HasShared();
  ZUBAnalytics::UseTestTagForRun(",gs02,");
  EXPECT_EQ(ZUBAnalytics::HasShared(), existed) << "no service is made for it";
  Service().Init();
  EXPECT_EQ(Service().Data.zubTestTag, ",gs02,");
  Service().SaveData();
  EXPECT_EQ(StoredRecord()["zubTestTag"], ",gs01,");
}

TEST_F(AnalyticsRecord, UnderAnOverrideAFirstStartStillSavesTheTagsTheProfileAssigns) {
  Profile().tagToAssign = ",pd50,gs01,";
  Service().Init();
  // Here the override comes after Init, the reverse of the order used above, and it must hold all
  // the same.
  Service().OverrideTestTagForRun(",gs02,tu01,");
  Service().MakeAndSetIdsAndGroups();
  EXPECT_EQ(Service().Data.zubTestTag, ",gs02,tu01,");
  // The tags the profile assigns go to the record while the override stays live. Otherwise an
  // install first started under an override would never keep its assigned tags.
  EXPECT_EQ(StoredRecord()["zubTestTag"], ",pd50,gs01,");
}

}  // namespace
}  // namespace AnalyticsTests
