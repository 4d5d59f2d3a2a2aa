// The profile's answers to the SDK: the record's saved form, the parameter map, the keywords,
// the ad units with their maps and skeleton, the ad gate and the end-of-game interstitial flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ScoreManager.h"
#include "ProfileFixture.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace {

using TestSupport::ProfileTest;
using ZUB::Saving::ZUBSave;
using Names = std::vector<std::string>;

// The ids all differ, so a mixed-up role shows in the result. The gaps matter as well: there is no
// MREC unit, and the app-open, cycle and rewarded units have no APS partner.
constexpr const char* kUnits = R"({
  "APPLOVIN_INTERSTITIAL_ONRESUME": "or-unit", "APPLOVIN_INTERSTITIAL_NEWGAME": "ng-unit",
  "APPLOVIN_INTERSTITIAL_GAMEWON": "gw-unit", "APPLOVIN_INTERSTITIAL_CYCLE": "cy-unit",
  "APPLOVIN_REWARDED_CNTU": "rc-unit", "APPLOVIN_BANNER": "bn-unit",
  "APS_APPLOVIN_BANNER": "aps-bn", "APS_APPLOVIN_VIDEO_NEWGAME": "aps-ng", "APS_APPLOVIN_VIDEO_GAMEWON": "aps-gw",
  "ADMOB_INTERSTITIAL_NEWGAME": "am-ng-unit", "ADMOB_INTERSTITIAL_GAMEWON": "am-gw-unit"})";

// Gives each test a profile whose ad units come from kUnits. Specials is reached through static
// calls and outlives a test, so the tear-down replaces the units with an empty document to keep
// them out of later tests.
class ProfileAnswersTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    Specials::InitializeSpecials(kUnits);
  }
  void TearDown() override {
    Specials::InitializeSpecials("{}");
    ProfileTest::TearDown();
  }
  // Returns the keys in the map's own iteration order, so comparing the result checks the order as
  // well as the content. It is a template because the parameter, APS and skeleton maps have
  // different value types.
  template <class Map>
  static Names Keys(const Map& map) {
    Names keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
  }
};

TEST_F(ProfileAnswersTest, RecordIsSavedWithEveryPublicFieldThenTheReadOnlyValues) {
  profile->SaveData();
  // An ordered_json keeps the members in the order they were written. The plain json type would
  // sort them by name and hide a change in the saved order.
  const auto stored = nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBUniques::SAVE_KEY));
  Names members;
  for (auto it = stored.begin(); it != stored.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members,
            (Names{"cLTGamesWon", "cLTGamesStarted", "latestStartVersion", "latestStartBuildOrVC", "latestWinVersion",
                   "latestWinBuildOrVC", "cGamesWonCurrentVersion", "cGamesWonCurrentBuildOrVC",
                   "cGamesStartedCurrentVersion", "cGamesStartedCurrentBuildOrVC", "cSeshGamesWon", "cSeshGamesStarted",
                   "cLastGameTime", "cLastGameWon", "cDaysActiveWins", "cDaysActiveWinsUTC", "latestWinTimestamp",
                   "cWinStreak", "cCurrentCellsFilled", "cCurrentCellsOpen", "cCurrentCellPiecesGenerated", "cWinFlag",
                   "gameWonInterstitialJustShown", "cGameTime", "cLTBestWinStreak", "cCurrentScore", "cLTBestScore",
                   "cCurrentMoves", "cCurrentBlocksRemoved"}));
  EXPECT_EQ(stored["latestStartVersion"], "1.0.0");
  EXPECT_EQ(stored["latestWinBuildOrVC"], 10);
  EXPECT_EQ(stored["cCurrentCellsOpen"], 81);
  EXPECT_EQ(stored["cGameTime"], -1);
  // The struct handed to the SDK must equal the stored record, including the read-only values at
  // its end.
  EXPECT_EQ(profile->GetPersistentDataStruct(), stored);
}

// The stored text mixes the cases on purpose: good values, a text where a number belongs, a null
// version, two read-only values and a key the record does not have. One bad member must not cost
// the good ones beside it.
TEST_F(ProfileAnswersTest, StoredRecordMergesOverTheInitialValuesAndBadMembersAreSkipped) {
  ZUBSave::SaveString(ZUBUniques::SAVE_KEY, R"({"cLTGamesWon": 7, "cWinFlag": 1, "cWinStreak": "many",
      "latestStartVersion": null, "cLTBestWinStreak": 9, "cGameTime": 500, "unknown": true})");
  Relaunch();
  const auto& d = profile->Data;
  EXPECT_EQ(d.cLTGamesWon, 7);
  EXPECT_EQ(d.cWinFlag, 1);
  EXPECT_EQ(d.cWinStreak, 0) << "a member of the wrong type keeps the initial value";
  // Null is accepted here and empties the optional, unlike a value of the wrong type, which leaves
  // the initial one standing.
  EXPECT_EQ(d.latestStartVersion, std::nullopt);
  EXPECT_EQ(d.latestWinVersion, "1.0.0") << "absent members keep the initial value";
  EXPECT_EQ(d.cLTBestWinStreak(), 0) << "read-only values are not read back";
  EXPECT_EQ(d.cGameTime(), -1);
  // A stored null version counts as a version change; a stored cWinFlag 1 marks the last game.
  profile->NewGameStarted();
  EXPECT_EQ(d.cGamesStartedCurrentVersion, 0);
  EXPECT_EQ(d.cLastGameWon, 1);
}

// Three of the parameter calls must return the same map, so a change to one of them has to be made
// for the others too.
TEST_F(ProfileAnswersTest, GameParametersInTheirOrderWithSixDecimalRevenues) {
  profile->Data.cDaysActiveWins = 2;
  profile->Data.cLTGamesWon = 5;
  // The game time is cut to whole seconds: 12.9 is reported as 12.
  profile->Data.SetCurrentGameTime(12.9f);
  const ZUB::Helpers::ParamDict params = profile->UniqueAnalyticsEventParams();
  EXPECT_EQ(Keys(params), (Names{"cDaysActiveWins", "cLTBestScore", "cSeshGamesWon", "cSeshGamesStarted", "cGameTime",
                                 "cWinFlag", "cLTGamesWon", "cLTGamesStarted", "cLTM", "cLevel", "cExP",
                                 "cExPToNextLevel", "cLvM"}));
  using V = ZUB::Helpers::ParamValue;
  // The comparison covers the type held as well as the value, so a counter must stay a 32-bit
  // integer and a revenue must stay text. The number 0 would not equal "0.000000".
  EXPECT_EQ(*params.Find("cDaysActiveWins"), V(int32_t{2}));
  EXPECT_EQ(*params.Find("cGameTime"), V(int32_t{12}));
  EXPECT_EQ(*params.Find("cLTGamesWon"), V(int32_t{5}));
  EXPECT_EQ(*params.Find("cLTM"), V(std::string("0.000000")));
  EXPECT_EQ(*params.Find("cLvM"), V(std::string("0.000000")));
  EXPECT_EQ(*params.Find("cLevel"), V(int32_t{1}));
  EXPECT_EQ(profile->UniqueAdalytics2EventParams(), params);
  EXPECT_EQ(profile->UniqueAdStateAnalyticsEventParams(), params);
  EXPECT_TRUE(profile->UniqueAFUserProperties().empty());
}

// A counter takes eight entries: its value, then seven thresholds. That is why the groups checked
// here begin at 0, 8, 16 and 32, and why index 7 holds the last threshold of the first group.
TEST_F(ProfileAnswersTest, KeywordsListEachCounterThenItsThresholds) {
  const Names fresh = profile->GetUniqueKeywords();
  ASSERT_EQ(fresh.size(), 40u);
  EXPECT_EQ(fresh[0], "cDaysActiveWins:0");
  EXPECT_EQ(fresh[1], "cDaysActiveWinsGreaterThan0:NO");
  EXPECT_EQ(fresh[7], "cDaysActiveWinsGreaterThan365:NO");
  EXPECT_EQ(fresh[8], "cLTGamesStarted:0");
  EXPECT_EQ(fresh[32], "cGamesWonCurrentVersion:0");

  profile->Data.cLTGamesWon = 5;
  const Names played = profile->GetUniqueKeywords();
  // Entries 16 to 23 are the group of cLTGamesWon. With 5 wins the thresholds 0, 1 and 3 are
  // passed, while 5 itself answers NO.
  EXPECT_EQ(Names(played.begin() + 16, played.begin() + 24),
            (Names{"cLTGamesWon:5", "cLTGamesWonGreaterThan0:YES", "cLTGamesWonGreaterThan1:YES",
                   "cLTGamesWonGreaterThan3:YES", "cLTGamesWonGreaterThan5:NO", "cLTGamesWonGreaterThan10:NO",
                   "cLTGamesWonGreaterThan50:NO", "cLTGamesWonGreaterThan100:NO"}))
      << "strictly greater";
}

TEST_F(ProfileAnswersTest, TheAdKeywordsAreTheGamesFortyThenTheSdksThirtySix) {
  const Names game = profile->GetUniqueKeywords();
  // This call is static and is given no profile, yet its first forty entries must be the game's
  // own list, unchanged and in the same order. The SDK's entries follow from index 40.
  const Names all = ZUB::Helpers::ZUBUtilities::GetKeywords();
  ASSERT_EQ(all.size(), 76u);
  EXPECT_EQ(Names(all.begin(), all.begin() + 40), game);
  EXPECT_EQ(all[40], "appVersion:1.0.0");
  EXPECT_EQ(all.back(), "endKW:YES");
}

// Walks through what outranks what: the install's source or campaign opens the gate even in mode
// 1, the stored mode comes next, and the count of finished games decides when neither applies.
TEST_F(ProfileAnswersTest, AdGateOpensAfterTheFifthFinishedGameUnlessOverridden) {
  struct Case {
    const char* what;
    int gamesWon;
    const char* mediaSource;  // nullptr: not stored
    const char* campaign;
    int adsMode;  // -1: not stored
    bool open;
  };
  // Mode 1 keeps the gate shut even at 50 games and mode 2 opens it at 0. Mode 7 is neither, so
  // the count decides, and 0 games is below the five needed.
  const Case cases[] = {
      {"4 finished games", 4, nullptr, nullptr, -1, false},
      {"5 finished games", 5, nullptr, nullptr, -1, true},
      {"a Tapjoy install from the first game", 0, "tapjoy_int", nullptr, -1, true},
      {"SWAG beats the forced-off mode", 0, "swagbucks", nullptr, 1, true},
      {"an incentivized campaign", 0, "organic", "Summer_Incent", -1, true},
      {"an ordinary source", 0, "googleadwords_int", "launch", -1, false},
      {"ForceOff after many games", 50, nullptr, nullptr, 1, false},
      {"ForceOn for a new player", 0, nullptr, nullptr, 2, true},
      {"an unknown mode is the app's default", 0, nullptr, nullptr, 7, false},
  };
  for (const Case& c : cases) {
    // Removes the source, campaign and mode of the previous case, which would otherwise decide
    // this one. The profile is not relaunched between cases, so the gate has to look at the stored
    // values at the time of the call.
    Engine::Preferences::DeleteAll();
    if (c.mediaSource) ZUBSave::SaveString("AF_Attr-mediaSource", c.mediaSource);
    if (c.campaign) ZUBSave::SaveString("AF_Attr-campaign", c.campaign);
    // A mode of -1 leaves the key out altogether, so those cases test an absent setting and not a
    // stored number.
    if (c.adsMode >= 0) ZUBSave::SaveInt("zubAdsMode", c.adsMode);
    profile->Data.cLTGamesWon = c.gamesWon;
    EXPECT_EQ(profile->AdGateSatisfied(), c.open) << c.what;
  }
}

TEST_F(ProfileAnswersTest, UnitListsMapsAndSkeleton) {
  using Id = ZUB::Helpers::AdUnitId;
  EXPECT_EQ(profile->allALInterstitialAdIds(), (std::vector<Id>{"or-unit", "ng-unit", "gw-unit", "cy-unit"}));
  EXPECT_EQ(profile->allALRewardedAdIds(), (std::vector<Id>{"rc-unit"}));
  EXPECT_EQ(profile->APPLOVIN_BANNER_ID(), "bn-unit");
  EXPECT_EQ(profile->APPLOVIN_MREC_ID(), std::nullopt);
  EXPECT_EQ(profile->adIdsToSkipForCachingAndRefresh(), (Names{""}));

  const auto aps = profile->apsIdFromALId();
  // Only units with a partner id appear. The order is banner, new game, game won, which differs
  // from the order of the interstitial list above.
  EXPECT_EQ(Keys(aps), (Names{"bn-unit", "ng-unit", "gw-unit"}));
  EXPECT_EQ(*aps.Find("gw-unit"), "aps-gw");
  const auto inverse = profile->alIdFromAPSId();
  EXPECT_EQ(Keys(inverse), (Names{"aps-bn", "aps-ng", "aps-gw"}));
  EXPECT_EQ(*inverse.Find("aps-ng"), "ng-unit");

  // The skeleton lists the interstitials first, then the rewarded unit and the banner. The missing
  // MREC unit adds no entry.
  const auto skeleton = profile->CreateAdPlacementStatesSkeleton();
  EXPECT_EQ(Keys(skeleton), (Names{"or-unit", "ng-unit", "gw-unit", "cy-unit", "rc-unit", "bn-unit"}));
  Names shortNames;
  for (const auto& [unit, state] : skeleton) {
    // Each state must carry the id it is filed under, which would fail if one state were shared
    // between units.
    EXPECT_EQ(*state.Find("cMediatorPlacementId"), ZUB::Helpers::ParamValue(unit));
    shortNames.push_back(std::get<std::string>(*state.Find("cShortName")));
  }
  // The cycle unit has no short name of its own and reports "not_set".
  EXPECT_EQ(shortNames, (Names{"OR", "NG", "GW", "not_set", "RC", "Banner"}));
}

TEST_F(ProfileAnswersTest, AbsentOrRepeatedUnitsNeverBecomeNullOrDuplicateKeys) {
  // Switched on before the maps are built, because the messages about repeated and absent units
  // are looked up in the log at the end.
  DevMode(true);
  // No new-game unit; the game-won unit repeats the banner's, the cycle the app-open one's.
  Specials::InitializeSpecials(R"({"APPLOVIN_INTERSTITIAL_ONRESUME": "same", "APPLOVIN_INTERSTITIAL_CYCLE": "same",
      "APPLOVIN_INTERSTITIAL_GAMEWON": "bn-unit", "APPLOVIN_BANNER": "bn-unit", "APPLOVIN_REWARDED_CNTU": "rc",
      "APS_APPLOVIN_BANNER": "aps", "APS_APPLOVIN_VIDEO_GAMEWON": "aps"})");
  const auto aps = profile->apsIdFromALId();
  EXPECT_EQ(Keys(aps), (Names{"bn-unit"})) << "the banner's pair stays, the repeat and the absent unit are left out";
  EXPECT_EQ(Keys(profile->alIdFromAPSId()), (Names{"aps"}));
  // The first use of an id wins. The interstitials give "same" for app-open, nothing for new game,
  // "bn-unit" for game won and "same" again for the cycle; then come "rc" and the banner's repeat,
  // which leaves three keys.
  const auto skeleton = profile->CreateAdPlacementStatesSkeleton();
  EXPECT_EQ(Keys(skeleton), (Names{"same", "bn-unit", "rc"}));
  // The entry keeps the short name of the app-open unit, which came first, and is not overwritten
  // by the cycle unit's "not_set".
  EXPECT_EQ(std::get<std::string>(*skeleton.Find("same")->Find("cShortName")), "OR");
  EXPECT_TRUE(Logged("listed twice"));
  EXPECT_TRUE(Logged("absent"));
}

TEST_F(ProfileAnswersTest, EndOfGameInterstitialFlagsSkipTheNextNewGameOpportunity) {
  DevMode(true);  // the ad helper says what it was asked in the debug log
  bool calledShow = false;
  profile->TryNewGameInterstitial(calledShow);

  profile->FullShown("cy-unit", {});
  EXPECT_FALSE(profile->gameWonFullShowing()) << "another unit is ignored";
  EXPECT_FALSE(profile->Data.gameWonInterstitialJustShown);
  profile->FullShown("gw-unit", {});
  EXPECT_TRUE(profile->gameWonFullShowing());
  profile->FullShown("am-gw-unit", {});
  EXPECT_TRUE(profile->gameWonFullShowing()) << "either mediator's end-of-game unit counts";
  // Dismissal is the step that ends the showing state and raises the just-shown flag, which then
  // waits for the next new game.
  profile->FullDismissed("gw-unit", {});
  EXPECT_FALSE(profile->gameWonFullShowing());
  EXPECT_TRUE(profile->Data.gameWonInterstitialJustShown);
  // A failure of the new-game unit must leave the flag alone, or the pause after an end-of-game
  // interstitial would be lost.
  profile->FullFailedToShow("ng-unit", {});
  EXPECT_TRUE(profile->Data.gameWonInterstitialJustShown);

  profile->TryGameWonInterstitial(calledShow);
  EXPECT_FALSE(calledShow) << "the ad services have not started";
  EXPECT_TRUE(profile->Data.gameWonInterstitialJustShown) << "only the new-game trigger clears it";
  // Until the ads start the mediator is "NOT_SET", not "APPLOVIN": the other mediator's units.
  EXPECT_TRUE(Logged("ShowFull(adId: am-gw-unit, allowShow: True)"));
  // While the flag stands, the new-game trigger still reaches the ad helper but with showing
  // disallowed, and it clears the flag. So exactly one opportunity is skipped, and the next call
  // is allowed again.
  profile->TryNewGameInterstitial(calledShow);
  EXPECT_TRUE(Logged("ShowFull(adId: am-ng-unit, allowShow: False)")) << "no opportunity right after an end-of-game interstitial";
  EXPECT_FALSE(profile->Data.gameWonInterstitialJustShown);
  profile->TryNewGameInterstitial(calledShow);
  EXPECT_TRUE(Logged("ShowFull(adId: am-ng-unit, allowShow: True)"));
}

TEST_F(ProfileAnswersTest, DoNotSellFiltersEveryPartnerAndBackOff) {
  profile->EnableDoNotSell();
  profile->DisableDoNotSell();
  // Both calls must reach the attribution service, once each and in the order they were made.
  const auto filters = doubles.log->Of("attribution", "SetSharingFilterForPartners");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].value, "all");
  EXPECT_EQ(filters[1].value, "");
  EXPECT_TRUE(doubles.log->Of("analytics", "SetAllowAdPersonalizationSignals").empty())
      << "without a legal service nothing knows the choice";
}

TEST_F(ProfileAnswersTest, DoNotSellSendsTheAdPersonalizationSignalOfTheLegalChoiceOnce) {
  // The component has to be in the scene before the profile is called. It is what separates this
  // test from the one above, where no signal is sent at all.
  auto& legal = scene->CreateGameObject("ZUBLegal").AddComponent<ZUB::Helpers::ZUBLegal>();
  legal.Data.cGDPRAppliesString = "NO";
  legal.Data.doNotSell = true;
  // The choice is set in the legal data before each call, so the data and the method called agree.
  // The signal is the opposite of the choice: doNotSell true sends "false", and doNotSell false
  // sends "true".
  profile->EnableDoNotSell();
  legal.Data.doNotSell = false;
  profile->DisableDoNotSell();

  const auto signals = doubles.log->Of("analytics", "SetAllowAdPersonalizationSignals");
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0].value, "false");
  EXPECT_EQ(signals[1].value, "true");
}

}  // namespace
