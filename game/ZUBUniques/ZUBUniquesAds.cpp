// Ad units, header-bidding maps, the placement-state skeleton, the keywords, the ad gate and
// the two interstitial triggers with the end-of-game handlers.
#include <algorithm>
#include <array>
#include <cctype>

#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace {
using ZUB::Helpers::AdUnitDictionary;
using ZUB::Helpers::AdUnitId;
using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ZUBAdHelper;

AdUnitId Get(const char* key) { return Specials::Get(key); }

// `id` can be a map key: present and not already one. Logged otherwise.
template <class V>
bool UsableKey(const AdUnitId& id, const ZUB::Helpers::OrderedDict<V>& map, const std::string& what) {
  // The test for an absent id must stay first, because the lines below dereference it.
  if (!id) {
    ZUB_LOGC(what + ": an ad unit id is absent from the configuration; left out");
    return false;
  }
  if (map.Contains(*id)) {
    ZUB_LOGC(what + ": ad unit id \"" + *id + "\" is listed twice; the first entry stays");
    return false;
  }
  return true;
}

// Compares the unit with the configured ids of both mediators, so the name does not depend on the
// one in use. An absent id equals no string and cannot match. The first matching row wins, and a
// unit without a row, such as the cycle interstitial, gives "not_set".
std::string ShortName(const std::string& unit) {
  struct Row {
    const char* admobKey;
    const char* applovinKey;
    const char* shortName;
  };
  static constexpr std::array<Row, 5> kRows{{{"ADMOB_INTERSTITIAL_ONRESUME", "APPLOVIN_INTERSTITIAL_ONRESUME", "OR"},
                                             {"ADMOB_INTERSTITIAL_NEWGAME", "APPLOVIN_INTERSTITIAL_NEWGAME", "NG"},
                                             {"ADMOB_INTERSTITIAL_GAMEWON", "APPLOVIN_INTERSTITIAL_GAMEWON", "GW"},
                                             {"ADMOB_BANNER", "APPLOVIN_BANNER", "Banner"},
                                             {"ADMOB_REWARDED_CNTU", "APPLOVIN_REWARDED_CNTU", "RC"}}};
  for (const Row& row : kRows)
    if (Get(row.admobKey) == unit || Get(row.applovinKey) == unit) return row.shortName;
  return "not_set";
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// A case-sensitive substring search: the parts are written in capitals, so the caller has to pass
// text that went through Upper.
bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return text.find(p) != std::string::npos; });
}

// Adds one "name:value" entry and one entry per threshold, compared strictly. With cLTGamesWon at
// 5 the list gets "cLTGamesWon:5", then YES up to "cLTGamesWonGreaterThan3:YES", and NO from
// "cLTGamesWonGreaterThan5:NO" on.
void AddKeywords(std::vector<std::string>& keywords, const std::string& name, int value,
                 std::initializer_list<int> thresholds) {
  keywords.push_back(name + ":" + std::to_string(value));
  for (int t : thresholds) keywords.push_back(name + "GreaterThan" + std::to_string(t) + ":" + (value > t ? "YES" : "NO"));
}

// The configured unit of `base` under the mediator in use ("APPLOVIN_" or "ADMOB_" + base).
AdUnitId MediatorUnit(const std::string& base) {
  // Every mediator name other than "APPLOVIN" takes the ADMOB_ keys. The joined string is a
  // temporary that lives until the call to Get has returned, so its c_str() is valid there.
  return Get(((ZUBAdHelper::Shared().mediator == "APPLOVIN" ? "APPLOVIN_" : "ADMOB_") + base).c_str());
}
}  // namespace

AdUnitId ZUBUniques::APPLOVIN_INTERSTITIAL_ONRESUME() const { return Get("APPLOVIN_INTERSTITIAL_ONRESUME"); }

AdUnitId ZUBUniques::APPLOVIN_BANNER_ID() const { return Get("APPLOVIN_BANNER"); }

// A unit missing from the configuration stays in the list as an empty optional, so whoever walks
// the list has to test an entry before dereferencing it.
std::vector<AdUnitId> ZUBUniques::allALInterstitialAdIds() const {
  return {Get("APPLOVIN_INTERSTITIAL_ONRESUME"), Get("APPLOVIN_INTERSTITIAL_NEWGAME"),
          Get("APPLOVIN_INTERSTITIAL_GAMEWON"), Get("APPLOVIN_INTERSTITIAL_CYCLE")};
}

std::vector<AdUnitId> ZUBUniques::allALRewardedAdIds() const { return {Get("APPLOVIN_REWARDED_CNTU")}; }

// The id is wrapped as a present optional, so an unconfigured rewarded unit never matches,
// whatever string is passed.
bool ZUBUniques::IsRewardedAdId(const std::string& adUnitId) const {
  const std::vector<AdUnitId> units = allALRewardedAdIds();
  return std::find(units.begin(), units.end(), AdUnitId(adUnitId)) != units.end();
}

AdUnitDictionary ZUBUniques::apsIdFromALId() const {
  // The app-open, cycle and rewarded units get no header-bidding slot.
  const std::array<std::pair<const char*, const char*>, 3> pairs{{{"APPLOVIN_BANNER", "APS_APPLOVIN_BANNER"},
                                                                  {"APPLOVIN_INTERSTITIAL_NEWGAME", "APS_APPLOVIN_VIDEO_NEWGAME"},
                                                                  {"APPLOVIN_INTERSTITIAL_GAMEWON", "APS_APPLOVIN_VIDEO_GAMEWON"}}};
  AdUnitDictionary map;
  for (const auto& [unitKey, slotKey] : pairs) {
    const AdUnitId unit = Get(unitKey);
    // Only the unit id is checked, since it becomes the key; the slot id is stored as Get returns
    // it.
    if (UsableKey(unit, map, "apsIdFromALId")) map.Set(*unit, Get(slotKey));
  }
  return map;
}

// Derived from the forward map, so a new pair is added in apsIdFromALId alone and both directions
// stay in step.
AdUnitDictionary ZUBUniques::alIdFromAPSId() const {
  return ZUB::Helpers::ZUBUtilities::InvertStringDictionary(apsIdFromALId());
}

// Joins the lists in the order interstitial, rewarded, banner. If two of them share an id, the
// entry made first is kept and the later one is logged and skipped.
ZUB::Helpers::OrderedDict<ParamDict> ZUBUniques::CreateAdPlacementStatesSkeleton() const {
  std::vector<AdUnitId> units = allALInterstitialAdIds();
  for (const AdUnitId& unit : allALRewardedAdIds()) units.push_back(unit);
  units.push_back(APPLOVIN_BANNER_ID());
  ZUB::Helpers::OrderedDict<ParamDict> skeleton;
  for (const AdUnitId& unit : units) {
    if (!UsableKey(unit, skeleton, "CreateAdPlacementStatesSkeleton")) continue;
    ParamDict state;
    state.Set("cMediatorPlacementId", *unit);
    state.Set("cShortName", ShortName(*unit));
    skeleton.Set(*unit, std::move(state));
  }
  return skeleton;
}

std::vector<std::string> ZUBUniques::GetUniqueKeywords() const {
  std::vector<std::string> keywords;
  // Five counters with one value entry and seven thresholds each: 5 × (1 + 7) = 40. Adding a
  // counter or threshold changes this number.
  keywords.reserve(40);
  AddKeywords(keywords, "cDaysActiveWins", Data.cDaysActiveWins, {0, 1, 3, 7, 30, 90, 365});
  AddKeywords(keywords, "cLTGamesStarted", Data.cLTGamesStarted, {0, 1, 3, 5, 10, 50, 100});
  AddKeywords(keywords, "cLTGamesWon", Data.cLTGamesWon, {0, 1, 3, 5, 10, 50, 100});
  AddKeywords(keywords, "cGamesStartedCurrentVersion", Data.cGamesStartedCurrentVersion, {0, 1, 3, 5, 10, 50, 100});
  AddKeywords(keywords, "cGamesWonCurrentVersion", Data.cGamesWonCurrentVersion, {0, 1, 3, 5, 10, 50, 100});
  return keywords;
}

// The order of the tests is the rule: an incentivized install passes even when the developer mode
// is ForceOff, and the finished games count only when neither forced mode is set. Matching ignores
// case and position, so a campaign "Summer_Incent_01" passes through "INCENT". The default
// "zub-null" contains none of the parts and falls through to the next test.
bool ZUBUniques::AdGateSatisfied() const {
  using ZUB::Saving::ZUBSave;
  const std::string mediaSource = Upper(ZUBSave::LoadString("AF_Attr-mediaSource", "zub-null"));
  if (ContainsAny(mediaSource, {"ADACTION", "TAPJOY", "ENGAGEREWARDS", "SWAG"})) return true;
  const std::string campaign = Upper(ZUBSave::LoadString("AF_Attr-campaign", "zub-null"));
  if (ContainsAny(campaign, {"REWARDED", "INCENT"})) return true;
  using Mode = ZUB::Helpers::ZUBDebug::AdsMode;
  const Mode mode = ZUB::Helpers::ZUBDebug::ADS_MODE();
  if (mode == Mode::ForceOff) return false;
  if (mode == Mode::ForceOn) return true;
  // Ads start after the player's fifth finished game.
  return Data.cLTGamesWon > 4;
}

void ZUBUniques::TryGameWonInterstitial(bool& calledShow) {
  // The second argument registers an ad opportunity, here without a condition.
  calledShow = ZUBAdHelper::Shared().ShowFull(MediatorUnit("INTERSTITIAL_GAMEWON"), true);
}

void ZUBUniques::TryNewGameInterstitial(bool& calledShow) {
  // Right after an end-of-game interstitial the new game registers no opportunity.
  calledShow = ZUBAdHelper::Shared().ShowFull(MediatorUnit("INTERSTITIAL_NEWGAME"), !Data.gameWonInterstitialJustShown);
  // Cleared only after ShowFull was given its value, and whether or not an ad was shown, so one
  // end-of-game interstitial holds back the opportunity of one new game.
  Data.gameWonInterstitialJustShown = false;
}

void ZUBUniques::MediatorInitAndStartupFinished() {
  SubscribeFullscreenHandlers();
  ZUBAdHelper::Shared().RestartBanners(false);
  ZUBAdHelper::Shared().EnableAutoRefresh();
}

void ZUBUniques::SubscribeFullscreenHandlers() {
  auto& helper = ZUBAdHelper::Shared();
  // Drops earlier subscriptions first, so that a second mediator start-up does not leave two sets
  // of handlers and lose the tokens of the first.
  UnsubscribeFullscreenHandlers();
  // The position in the braces is the meaning of the token: UnsubscribeFullscreenHandlers hands
  // index 0 back to shown, 1 to dismissed and 2 to failed. The lambdas hold a bare `this`, so they
  // must be unsubscribed before the profile is gone; OnDestroy does that.
  _adTokens = {helper.delFullShown.Subscribe([this](const std::string& unit, const ParamDict& extras) { FullShown(unit, extras); }),
               helper.delFullDismissed.Subscribe([this](const std::string& unit, const ParamDict& extras) { FullDismissed(unit, extras); }),
               helper.delFullFailedToShow.Subscribe([this](const std::string& unit, const ParamDict& extras) { FullFailedToShow(unit, extras); })};
}

void ZUBUniques::UnsubscribeFullscreenHandlers() {
  // At shutdown the ad helper may be gone before the profile; then there is no delegate left to
  // unsubscribe from.
  if (!ZUBAdHelper::HasShared()) return;
  auto& helper = ZUBAdHelper::Shared();
  helper.delFullShown.Unsubscribe(_adTokens[0]);
  helper.delFullDismissed.Unsubscribe(_adTokens[1]);
  helper.delFullFailedToShow.Unsubscribe(_adTokens[2]);
  _adTokens = {};
}

// Both mediators' end-of-game units count, whichever is in use. Shown, dismissed and failed all
// set gameWonInterstitialJustShown, which stays set until TryNewGameInterstitial clears it, while
// _gameWonFullShowing follows the ad: true on shown, false on the other two.
void ZUBUniques::GameWonFullChanged(const std::string& adUnitId, bool showing) {
  if (Get("ADMOB_INTERSTITIAL_GAMEWON") != adUnitId && Get("APPLOVIN_INTERSTITIAL_GAMEWON") != adUnitId) return;
  Data.gameWonInterstitialJustShown = true;
  _gameWonFullShowing = showing;
}

void ZUBUniques::FullShown(const std::string& adUnitId, const ParamDict&) { GameWonFullChanged(adUnitId, true); }
void ZUBUniques::FullDismissed(const std::string& adUnitId, const ParamDict&) { GameWonFullChanged(adUnitId, false); }
void ZUBUniques::FullFailedToShow(const std::string& adUnitId, const ParamDict&) { GameWonFullChanged(adUnitId, false); }
