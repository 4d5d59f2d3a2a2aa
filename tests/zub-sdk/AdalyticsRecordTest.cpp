// The saved record: the once-per-install sampling draw, its load by field name, old saves and
// the round trip.
#include <gtest/gtest.h>

#include "AdalyticsTestKit.h"
#include "support/LogLines.h"

namespace AdalyticsTests {
namespace {

class AdalyticsRecord : public AdalyticsFixture {
 protected:
  // Puts a raw save in place. Call it before Launch, which is when the service reads the record.
  void Store(const std::string& json) { ZUBSave::SaveString(ZUBAdalytics::SAVE_KEY, json); }
};

struct DrawCase {
  const char* name;
  int adalyticsPcnt;
  int adStatePcnt;
  // The first draw, compared with adalyticsPcnt; r2 is the second, compared with adStatePcnt.
  int r1;
  int r2;
  bool developer;
  bool sendAll;
  bool sendAdState;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsDraw : public AdalyticsRecord, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(AdalyticsDraw, EachFlagIsItsPercentageAgainstItsOwnDraw) {
  const DrawCase& c = GetParam();
  profile->adalytics2SamplePcnt = c.adalyticsPcnt;
  profile->adStateSamplePcnt = c.adStatePcnt;
  SetDevMode(c.developer);
  // Percentages, mode and draws must all be set before Launch, because a first launch decides the
  // flags there and then.
  ScriptDraws({c.r1, c.r2});
  const ZUBAdalytics& service = Launch();
  EXPECT_EQ(service.Data.sendAllAdalytics2Events, c.sendAll);
  EXPECT_EQ(service.Data.sendAdStateAnalytics, c.sendAdState);
}

// A flag is on when its draw is no greater than its percentage: 10 against 10 is in, 11 is out.
// With 50 and 5 per cent, two draws of 40 turn the first flag on and leave the second off. The
// last case would fail both comparisons, yet developer mode turns both flags on.
INSTANTIATE_TEST_SUITE_P(
    Draws, AdalyticsDraw,
    ::testing::Values(DrawCase{"TenPercentDrawTenIsIn", 10, 10, 10, 10, false, true, true},
                      DrawCase{"TenPercentDrawElevenIsOut", 10, 10, 11, 11, false, false, false},
                      DrawCase{"FirstDrawIsTheAdalyticsOne", 10, 10, 10, 11, false, true, false},
                      DrawCase{"SecondDrawIsTheAdStateOne", 10, 10, 11, 10, false, false, true},
                      DrawCase{"OwnPercentagesEach", 50, 5, 40, 40, false, true, false},
                      DrawCase{"DrawOneIsInAtOnePercent", 1, 1, 1, 2, false, true, false},
                      DrawCase{"HundredPercentTakesHundred", 100, 100, 100, 100, false, true, true},
                      DrawCase{"ZeroPercentNeverIn", 0, 0, 1, 1, false, false, false},
                      DrawCase{"DeveloperModeForcesBoth", 0, 0, 100, 100, true, true, true}));

TEST_F(AdalyticsRecord, TheRealDrawsStayWithinOneToAHundred) {
  // An empty function removes the scripted draw, so the service uses its own random one.
  ZUBAdalytics::SetSampleDrawForTests({});
  // A draw of 0 would let 0 % in; one above 100 would keep 100 % out.
  for (int pcnt : {0, 100}) {
    profile->adalytics2SamplePcnt = pcnt;
    profile->adStateSamplePcnt = pcnt;
    ZUBAdalytics::PersistentData data;
    // InitializeFields draws anew on each round, twice. So many rounds make it very likely that a
    // range one too wide at either end would be caught.
    for (int i = 0; i < 2000; ++i) {
      data.InitializeFields();
      ASSERT_EQ(data.sendAllAdalytics2Events, pcnt == 100) << pcnt;
      ASSERT_EQ(data.sendAdStateAnalytics, pcnt == 100) << pcnt;
    }
  }
}

TEST_F(AdalyticsRecord, TheFirstLaunchsDrawIsKeptAcrossRelaunches) {
  profile->adalytics2SamplePcnt = 10;
  profile->adStateSamplePcnt = 10;
  // At 10 per cent, 10 is in and 11 is out, so the two flags differ and a swap on loading would
  // show.
  ScriptDraws({10, 11});
  Launch();
  // The second round shows that the flags also survive a relaunch that starts from a loaded
  // record.
  for (int launch = 0; launch < 2; ++launch) {
    Relaunch();
    ScriptDraws({11, 10});  // the opposite draw: the saved flags must win
    const ZUBAdalytics& service = Launch();
    EXPECT_TRUE(service.Data.sendAllAdalytics2Events) << launch;
    EXPECT_FALSE(service.Data.sendAdStateAnalytics) << launch;
  }
}

TEST_F(AdalyticsRecord, TheRecordRoundTripsFieldByFieldInItsOrder) {
  ZUBAdalytics& service = Launch();
  auto& data = service.Data;
  data.lastFullImpTimestamp = 1'700'000'123'456;
  data.adSessionGeneralData = {{"full", {{"imp", 2}}}};
  data.adLTGeneralData = {{"full", {{"imp", 9}, {"req", 12}}}, {"banner", {{"click", 1}}}};
  data.adPlacementStateData = {{"unit-1", {{"cSeshAdShouldShow", 1}, {"cLTAdShouldShow", 7}}}};
  data.sendAllAdalytics2Events = false;
  data.sendAdStateAnalytics = true;
  // With 27 significant digits this is beyond what a double can hold, so any detour through
  // floating point would change it.
  data.cLTImpLevRev = *ZUB::DecimalFromText("12.3456789012345678901234567");
  // A copy taken before the save, to compare the reloaded record with after the service is gone.
  const ZUBAdalytics::PersistentData saved = data;
  // Losing the focus is what writes the record; without it there would be nothing to load after
  // Relaunch.
  service.HandleOnApplicationFocusFalse();

  const auto stored = StoredRecord();
  // The keys are collected in stored order, so this check covers the order of the fields as well
  // as their names.
  Names keys;
  for (const auto& [key, value] : stored.items()) keys.push_back(key);
  EXPECT_EQ(keys, (Names{"lastFullImpTimestamp", "adSessionGeneralData", "adLTGeneralData", "adPlacementStateData",
                         "sendAllAdalytics2Events", "sendAdStateAnalytics", "cLTImpLevRev"}));
  // Saved as text and not as a JSON number, which keeps every digit.
  EXPECT_EQ(stored["cLTImpLevRev"], "12.3456789012345678901234567");

  Relaunch();
  const auto& loaded = Launch().Data;
  EXPECT_EQ(loaded.lastFullImpTimestamp, saved.lastFullImpTimestamp);
  EXPECT_EQ(loaded.adSessionGeneralData, saved.adSessionGeneralData);
  EXPECT_EQ(loaded.adLTGeneralData, saved.adLTGeneralData);
  EXPECT_EQ(loaded.adPlacementStateData, saved.adPlacementStateData);
  EXPECT_EQ(loaded.sendAllAdalytics2Events, saved.sendAllAdalytics2Events);
  EXPECT_EQ(loaded.sendAdStateAnalytics, saved.sendAdStateAnalytics);
  EXPECT_EQ(loaded.cLTImpLevRev, saved.cLTImpLevRev);
}

struct OldSaveCase {
  const char* name;
  const char* json;
};
void PrintTo(const OldSaveCase& c, std::ostream* os) { *os << c.name; }

class AdalyticsOldSave : public AdalyticsRecord, public ::testing::WithParamInterface<OldSaveCase> {};

TEST_P(AdalyticsOldSave, ASaveWithoutUsableMapsLoadsTheRestAndCountsFromEmptyMaps) {
  profile->adalytics2SamplePcnt = 10;
  // 50 is over the 10 per cent set above, so the first flag is off; 1 is low enough to turn the
  // second on. The saves hold neither flag, so these results must outlast the load.
  ScriptDraws({50, 1});
  Store(GetParam().json);
  ZUBAdalytics& service = Launch();
  EXPECT_EQ(service.Data.lastFullImpTimestamp, 5);
  EXPECT_EQ(service.Data.cLTImpLevRev, *ZUB::DecimalFromText("1.5"));
  EXPECT_FALSE(service.Data.sendAllAdalytics2Events) << "a save without the flags keeps the draw";
  EXPECT_TRUE(service.Data.sendAdStateAnalytics);

  // Counting right after the load shows that a missing, null or misshapen map became an empty one
  // that can be written to.
  service.LogGeneralAdDataEvent("imp", "banner");
  service.SendAdStateEvent("cAdDidShow", "test-banner");
  EXPECT_EQ(service.Data.adSessionGeneralData["banner"]["imp"], 1);
  EXPECT_EQ(service.Data.adLTGeneralData["banner"]["imp"], 1);
  EXPECT_EQ(service.Data.adPlacementStateData["test-banner"]["cLTAdDidShow"], 1);
}

// The amount appears both as text and as a plain number, and both must load as 1.5. The first save
// also has a key that the record does not know, which must not stop the load. A map of the wrong
// shape must not cost the fields around it.
INSTANTIATE_TEST_SUITE_P(
    Saves, AdalyticsOldSave,
    ::testing::Values(OldSaveCase{"MapsMissing", R"({"lastFullImpTimestamp":5,"cLTImpLevRev":"1.5","retired":[1]})"},
                      OldSaveCase{"MapsNull", R"({"lastFullImpTimestamp":5,"adSessionGeneralData":null,)"
                                              R"("adLTGeneralData":null,"adPlacementStateData":null,"cLTImpLevRev":1.5})"},
                      OldSaveCase{"MapsOfTheWrongShape", R"({"lastFullImpTimestamp":5,"adLTGeneralData":{"full":3},)"
                                                         R"("adPlacementStateData":[1,2],"cLTImpLevRev":"1.5"})"}));

TEST_F(AdalyticsRecord, InitRunsOncePerProcessAndLogsInit) {
  // Created before Launch so that it catches the line logged during Init.
  TestSupport::LogLines log;
  Store(R"({"lastFullImpTimestamp":7})");
  ZUBAdalytics& service = Launch();
  // Three values tell the sources apart: 7 was loaded, 8 is in memory, 9 is in the newer save. A
  // second load would bring in 9, so 8 at the end proves that Init and LoadData did nothing more.
  service.Data.lastFullImpTimestamp = 8;
  Store(R"({"lastFullImpTimestamp":9})");
  service.Init();
  service.LoadData();
  EXPECT_EQ(service.Data.lastFullImpTimestamp, 8);
  EXPECT_EQ(log.Count("[ZUBAdalytics.cpp] - Init"), 1) << log.All();
}

TEST_F(AdalyticsRecord, StartOfSessionZeroesTheSessionCountsOfThePlacementsTheAdHelperKnows) {
  ZUBAdalytics& service = Launch();
  // One unit that the ad helper knows and one that it does not, both with session counts above
  // zero.
  service.Data.adPlacementStateData = {
      {"test-banner", {{"cSeshAdShouldShow", 3}, {"cSeshAdDidShow", 2}, {"cLTAdShouldShow", 9}, {"cLTAdDidShow", 8}}},
      {"gone-unit", {{"cSeshAdShouldShow", 4}, {"cSeshAdDidShow", 4}}}};
  service.HandleStartOfSession();
  // For test-banner the session counts go from 3 and 2 to 0 while the lifetime's 9 and 8 stay.
  // gone-unit keeps its 4 and 4, because the reset goes by the helper's placements and not by the
  // entries in the record.
  const ZUBAdalytics::PlacementData expected = {
      {"test-banner", {{"cSeshAdShouldShow", 0}, {"cSeshAdDidShow", 0}, {"cLTAdShouldShow", 9}, {"cLTAdDidShow", 8}}},
      {"gone-unit", {{"cSeshAdShouldShow", 4}, {"cSeshAdDidShow", 4}}}};
  EXPECT_EQ(service.Data.adPlacementStateData, expected);
}

}  // namespace
}  // namespace AdalyticsTests
