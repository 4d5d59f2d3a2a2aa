// The score's storage: the nine preference ints, the period bests and their roll-over, and
// the record of the bests beaten in this game.
#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/ScoreManager.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-helpers/Saving/ZUBSave.h"

ZUB_JSON_RECORD(ScoreManager::HighScoresBeatenThisRound, beatDaily, beatWeekly, beatMonthly, beatAllTime)

namespace {

using Engine::Preferences;
using ZUB::Saving::ZUBSave;

constexpr const char* BEATEN_KEY = "HighScoresBeatenThisRound";
constexpr const char* PREVIOUS_KEY = "PreviousDateTime";
// The score's values: when none of them is stored, this is the first launch.
constexpr const char* COUNT_KEYS[] = {"GamesPlayed",  "TotalScore",   "TotalMatches",   "PiecesPlaced",       "BestScore",
                                      "BestMatches",  "CurrentScore", "CurrentMatches", "CurrentPiecesPlaced"};
constexpr const char* PERIOD_KEYS[] = {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly"};

void Warn(const std::string& message) { Engine::Log::Warning("[ScoreManager] - " + message); }

// The save store writes into the preferences on the desktop, so it needs them open as well.
bool SaveStoreReady() { return ZUBSave::Bridge && Preferences::IsOpen(); }

// A stored counter: 0 when missing; an entry of another type or a negative count is reported
// and read as 0, so bad data can neither crash nor drive a counter below zero.
int ReadCount(const std::string& key) {
  const std::optional<Preferences::Type> type = Preferences::TypeOf(key);
  if (!type) return 0;
  if (*type != Preferences::Type::Int) {
    Warn("cannot read \"" + key + "\" (a " + Preferences::TypeName(*type) + " entry, not an int); using 0");
    return 0;
  }
  const int value = Preferences::GetInt(key);
  if (value < 0) {
    Warn("\"" + key + "\" holds " + std::to_string(value) + ", below zero; using 0");
    return 0;
  }
  return value;
}

int ReadPeriodBest(const char* key, int defaultValue) {
  const int value = ZUBSave::LoadInt(key, defaultValue);
  if (value >= 0) return value;
  Warn(std::string("\"") + key + "\" holds " + std::to_string(value) + ", below zero; using 0");
  return 0;
}

// The score keys that are not stored, in the order above.
std::vector<std::string> MissingScoreKeys() {
  std::vector<std::string> missing;
  for (const char* key : COUNT_KEYS)
    if (!Preferences::HasKey(key)) missing.push_back(key);
  for (const char* key : PERIOD_KEYS)
    if (!SaveStoreReady() || !ZUBSave::KeyExists(key)) missing.push_back(key);
  return missing;
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "\"" : ", \"") + key + "\"";
  return text;
}

// The stored moment of the last period check; empty when there is none or it is not usable.
std::optional<LocalDateTime> ReadPreviousCheck(const LocalDateTime& now) {
  if (!ZUBSave::KeyExists(PREVIOUS_KEY)) return std::nullopt;
  const std::string text = ZUBSave::LoadJsonObject<std::string>(PREVIOUS_KEY, "");
  const std::optional<LocalDateTime> stored = LocalDateTime::FromIso(text);
  if (!stored) {
    Warn("cannot read \"PreviousDateTime\" (\"" + text + "\"); counting from today's midnight");
    return std::nullopt;
  }
  if (ScorePeriods::FarAhead(*stored, now)) {
    Warn("\"PreviousDateTime\" (" + text + ") lies more than two days ahead of now (" + now.ToIso() +
         "); counting from today's midnight");
    return std::nullopt;
  }
  return stored;
}

}  // namespace

int ScoreManager::SafeLoadInt(const std::string& key, int defaultValue) {
  if (!Preferences::IsOpen() || !Preferences::HasKey("GamesPlayed")) return defaultValue;
  return Preferences::GetInt(key, 0);
}

int ScoreManager::BestScoreDaily() {
  if (Main) return Main->_bestScoreDaily;
  return SaveStoreReady() ? ZUBSave::LoadInt("BestScoreDaily", 0) : 0;
}
int ScoreManager::BestScoreWeekly() {
  if (Main) return Main->_bestScoreWeekly;
  return SaveStoreReady() ? ZUBSave::LoadInt("BestScoreWeekly", 0) : 0;
}
int ScoreManager::BestScoreMonthly() {
  if (Main) return Main->_bestScoreMonthly;
  return SaveStoreReady() ? ZUBSave::LoadInt("BestScoreMonthly", 0) : 0;
}

ScoreManager::HighScoresBeatenThisRound ScoreManager::highScoresBeatenThisRound() const {
  if (!_beaten)
    _beaten = SaveStoreReady() ? ZUBSave::LoadJsonObject(BEATEN_KEY, HighScoresBeatenThisRound{})
                               : HighScoresBeatenThisRound{};
  return *_beaten;
}

void ScoreManager::SaveHighScoresBeatenThisRound(const HighScoresBeatenThisRound& hs) {
  _beaten = hs;
  if (SaveStoreReady()) ZUBSave::SaveJsonObject(BEATEN_KEY, hs);
}

void ScoreManager::SaveAll() {
  if (!Preferences::IsOpen()) return;
  // One batch: a killed process keeps either all of these or none (it nests into the game
  // state's save when that one is running).
  Preferences::Batch batch;
  Preferences::SetInt("GamesPlayed", gamesPlayed);
  Preferences::SetInt("TotalScore", _totalScore);
  Preferences::SetInt("TotalMatches", _totalMatches);
  Preferences::SetInt("PiecesPlaced", _piecesPlaced);
  Preferences::SetInt("BestScore", _bestScore);
  Preferences::SetInt("BestMatches", _bestMatches);
  Preferences::SetInt("CurrentScore", _currentScore);
  Preferences::SetInt("CurrentMatches", _currentMatches);
  Preferences::SetInt("CurrentPiecesPlaced", _currentPiecesPlaced);
  SaveTimedBestScores();
  batch.Commit();
}

void ScoreManager::LoadAll() {
  if (!Preferences::IsOpen()) return;
  // The period bests live in the save store; a program whose start-up has not made it yet
  // (no lifecycle component) gets it here rather than losing them. Later calls return at once.
  if (!ZUBSave::Bridge) ZUBSave::InitializeBridge();
  _beaten.reset();
  _previousCheckRead = false;
  const std::vector<std::string> missing = MissingScoreKeys();
  if (missing.size() == std::size(COUNT_KEYS) + std::size(PERIOD_KEYS)) {
    SaveAll();
    return;
  }
  // One lost key (a damaged row, an import without it) must not wipe every other statistic.
  if (!missing.empty()) Warn("no stored " + Joined(missing) + "; reading them as new and keeping the others");
  gamesPlayed = ReadCount("GamesPlayed");
  _totalScore = ReadCount("TotalScore");
  _totalMatches = ReadCount("TotalMatches");
  _piecesPlaced = ReadCount("PiecesPlaced");
  _bestScore = ReadCount("BestScore");
  _bestMatches = ReadCount("BestMatches");
  _currentScore = ReadCount("CurrentScore");
  _currentMatches = ReadCount("CurrentMatches");
  _currentPiecesPlaced = ReadCount("CurrentPiecesPlaced");
  LoadTimedBestScores();
  // The period bests are in place before the score is applied, so a resumed game does not
  // beat them again.
  SetScore(_currentScore);
  if (highScoreDisplay) highScoreDisplay();
}

void ScoreManager::LoadTimedBestScores() {
  if (SaveStoreReady()) {
    _bestScoreDaily = ReadPeriodBest("BestScoreDaily", _currentScore);
    _bestScoreWeekly = ReadPeriodBest("BestScoreWeekly", _currentScore);
    _bestScoreMonthly = ReadPeriodBest("BestScoreMonthly", _currentScore);
  }
  SaveTimedBestScores();
}

std::optional<LocalDateTime> ScoreManager::PreviousCheck(const LocalDateTime& now) {
  if (!_previousCheckRead) {
    _previousCheck = ReadPreviousCheck(now);
    _previousCheckRead = true;
  }
  return _previousCheck;
}

void ScoreManager::SaveTimedBestScores() {
  if (!SaveStoreReady()) return;
  const LocalDateTime now = ScorePeriods::Now();
  const std::optional<LocalDateTime> stored = PreviousCheck(now);
  const ScorePeriods::Rollover r = ScorePeriods::Compare(stored.value_or(now.Midnight()), now);
  // A clock set back freezes the stored period bests until real time passes the stored moment.
  if (r.clockWentBack) return;
  if (r.newDay) _bestScoreDaily = _currentScore;
  if (r.newWeek) _bestScoreWeekly = _currentScore;
  if (r.newMonth) _bestScoreMonthly = _currentScore;
  // The bests and the moment they belong to land together or not at all.
  Preferences::Batch batch;
  ZUBSave::SaveInt("BestScoreDaily", _bestScoreDaily);
  ZUBSave::SaveInt("BestScoreWeekly", _bestScoreWeekly);
  ZUBSave::SaveInt("BestScoreMonthly", _bestScoreMonthly);
  ZUBSave::SaveJsonObject(PREVIOUS_KEY, now.ToIso());
  batch.Commit();
  _previousCheck = now;
}
