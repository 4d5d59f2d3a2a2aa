// The profile's record: initial values, counters, the JSON form, loading and saving.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/SaturatingCount.h"
#include "game/ScoreManager.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace {
using Data = ZUBUniques::PersistentData;

// Every public field with its JSON name, in declaration order: the one list both directions
// of the JSON form walk.
template <class Record, class Visit>
void ForEachPublicField(Record& d, Visit&& visit) {
  // Record is deduced as const for writing and as non-const for reading, so one list serves both.
  // A public field without a line here is neither written by to_json nor restored by from_json.
  visit("cLTGamesWon", d.cLTGamesWon);
  visit("cLTGamesStarted", d.cLTGamesStarted);
  visit("latestStartVersion", d.latestStartVersion);
  visit("latestStartBuildOrVC", d.latestStartBuildOrVC);
  visit("latestWinVersion", d.latestWinVersion);
  visit("latestWinBuildOrVC", d.latestWinBuildOrVC);
  visit("cGamesWonCurrentVersion", d.cGamesWonCurrentVersion);
  visit("cGamesWonCurrentBuildOrVC", d.cGamesWonCurrentBuildOrVC);
  visit("cGamesStartedCurrentVersion", d.cGamesStartedCurrentVersion);
  visit("cGamesStartedCurrentBuildOrVC", d.cGamesStartedCurrentBuildOrVC);
  visit("cSeshGamesWon", d.cSeshGamesWon);
  visit("cSeshGamesStarted", d.cSeshGamesStarted);
  visit("cLastGameTime", d.cLastGameTime);
  visit("cLastGameWon", d.cLastGameWon);
  visit("cDaysActiveWins", d.cDaysActiveWins);
  visit("cDaysActiveWinsUTC", d.cDaysActiveWinsUTC);
  visit("latestWinTimestamp", d.latestWinTimestamp);
  visit("cWinStreak", d.cWinStreak);
  visit("cCurrentCellsFilled", d.cCurrentCellsFilled);
  visit("cCurrentCellsOpen", d.cCurrentCellsOpen);
  visit("cCurrentCellPiecesGenerated", d.cCurrentCellPiecesGenerated);
  visit("cWinFlag", d.cWinFlag);
  visit("gameWonInterstitialJustShown", d.gameWonInterstitialJustShown);
}
}  // namespace

// An ordered object keeps the order of insertion: the listed fields first, then the read-only
// values.
void to_json(nlohmann::ordered_json& json, const ZUBUniques::PersistentData& data) {
  json = nlohmann::ordered_json::object();
  ForEachPublicField(data, [&](const char* name, const auto& field) { json[name] = field; });
  json["cGameTime"] = data.cGameTime();
  json["cLTBestWinStreak"] = data.cLTBestWinStreak();
  // These four are asked from ScoreManager at the moment of writing and are not stored in the
  // record.
  json["cCurrentScore"] = Data::cCurrentScore();
  json["cLTBestScore"] = Data::cLTBestScore();
  json["cCurrentMoves"] = Data::cCurrentMoves();
  json["cCurrentBlocksRemoved"] = Data::cCurrentBlocksRemoved();
}

void from_json(const nlohmann::ordered_json& json, ZUBUniques::PersistentData& data) {
  // Refused before a field is touched, so the data stays as it was.
  if (!json.is_object())
    throw std::invalid_argument(std::string("ZUBUniques::PersistentData must be a JSON object, not ") + json.type_name());
  // The read-only values are written for readers of the record and never read back.
  ForEachPublicField(data, [&](const char* name, auto& field) {
    // A name missing from the JSON leaves its field alone, which lets the initial values survive a
    // record that lacks it. A value that get_to cannot convert throws, with the fields before it
    // in the list already set.
    if (const auto member = json.find(name); member != json.end()) member->get_to(field);
  });
}

int32_t Data::cGameTime() const {
  // A stored or ticked value beyond the int range stays at its edge instead of overflowing.
  const double seconds = std::floor(static_cast<double>(_cGameTimeFloat));
  // NaN has to leave here: clamp would pass it through, and casting it to an integer is undefined.
  if (std::isnan(seconds)) return -1;
  // The clamp works in double because a float cannot hold 2147483647 exactly. 12.9 gives 12, -0.5
  // gives -1 and 3e9 gives 2147483647.
  return static_cast<int32_t>(std::clamp<double>(seconds, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t Data::cCurrentScore() { return ScoreManager::CurrentScore(); }
int32_t Data::cLTBestScore() { return ScoreManager::BestScore(); }
int32_t Data::cCurrentMoves() { return ScoreManager::CurrentPiecesPlaced(); }
int32_t Data::cCurrentBlocksRemoved() { return ScoreManager::CurrentMatches(); }

// The reset replaces the whole object, private counters included, so the version and build are
// stamped after it or it would wipe them.
void Data::InitializeFields() {
  const std::string version = ZUB::Helpers::ZUBUtilities::GetAppVersion();
  const int build = ZUB::Helpers::ZUBUtilities::GetAppBuildOrVC();
  *this = PersistentData{};
  latestStartVersion = version;
  latestStartBuildOrVC = build;
  latestWinVersion = version;
  latestWinBuildOrVC = build;
}

void Data::TickCurrentGameTime(float delta) { _cGameTimeFloat += delta; }
void Data::SetCurrentGameTime(float value) { _cGameTimeFloat = value; }

// The best is compared with the streak after its increase: streak 4 and best 4 become 5 and 5,
// while streak 1 and best 9 become 2 and 9.
void Data::IncrementWinStreak() {
  cWinStreak = SaturatingAdd(cWinStreak, 1);
  _cLTBestWinStreak = std::max(_cLTBestWinStreak, cWinStreak);
}

void Data::GenerateNewCellPiece(int amount) { cCurrentCellPiecesGenerated = SaturatingAdd(cCurrentCellPiecesGenerated, amount); }

// Starts the cell counters over with no cell filled and all 81 open.
void Data::ResetCurrentCellValues() {
  cCurrentCellPiecesGenerated = 0;
  cCurrentCellsFilled = 0;
  cCurrentCellsOpen = 81;
}

// Inside the methods of ZUBUniques, Data is the member, which hides this file's alias of the same
// name. The return converts it through to_json, so the caller gets a snapshot that later changes
// do not reach.
nlohmann::ordered_json ZUBUniques::GetPersistentDataStruct() const { return Data; }

// Must use the same key as LoadData, or the saved record would not be found again.
void ZUBUniques::SaveData() { ZUB::Saving::ZUBSave::SaveJsonObject(SAVE_KEY, Data); }

// The initial values come first and the saved record goes over them; the other way round the reset
// would wipe what was loaded. A repeated call returns before the reset, which would otherwise drop
// counts not yet saved. The flag is set last, so if loading throws, the next call starts again.
void ZUBUniques::FinishInit() {
  ZUB_LOGC("FinishInit()");
  if (_isInitialized) return;
  Data.InitializeFields();
  LoadData();
  _isInitialized = true;
}

void ZUBUniques::LoadData() { ZUB::Saving::MergeSavedRecord(SAVE_KEY, Data); }
