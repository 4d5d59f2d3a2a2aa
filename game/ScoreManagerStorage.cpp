// The score's storage: the nine preference ints, the period bests and their roll-over, and
// the record of the bests beaten in this game.
#include <algorithm>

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
  if (!SaveStoreReady()) return _beatenInMemory;
  return ZUBSave::LoadJsonObject(BEATEN_KEY, HighScoresBeatenThisRound{});
}

void ScoreManager::SaveHighScoresBeatenThisRound(const HighScoresBeatenThisRound& hs) {
  _beatenInMemory = hs;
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
  if (!Preferences::HasKey("GamesPlayed")) {
    SaveAll();
    return;
  }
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

void ScoreManager::SaveTimedBestScores() {
  if (!SaveStoreReady()) return;
  const LocalDateTime now = ScorePeriods::Now();
  LocalDateTime previous = now.Midnight();
  if (ZUBSave::KeyExists(PREVIOUS_KEY)) {
    const std::string text = ZUBSave::LoadJsonObject<std::string>(PREVIOUS_KEY, "");
    if (const std::optional<LocalDateTime> stored = LocalDateTime::FromIso(text))
      previous = *stored;
    else
      Warn("cannot read \"PreviousDateTime\" (\"" + text + "\"); counting from today's midnight");
  }
  const ScorePeriods::Rollover r = ScorePeriods::Compare(previous, now);
  // A clock set back freezes the stored period bests until real time passes the stored moment.
  if (r.clockWentBack) return;
  if (r.newDay) _bestScoreDaily = _currentScore;
  if (r.newWeek) _bestScoreWeekly = _currentScore;
  if (r.newMonth) _bestScoreMonthly = _currentScore;
  ZUBSave::SaveInt("BestScoreDaily", _bestScoreDaily);
  ZUBSave::SaveInt("BestScoreWeekly", _bestScoreWeekly);
  ZUBSave::SaveInt("BestScoreMonthly", _bestScoreMonthly);
  ZUBSave::SaveJsonObject(PREVIOUS_KEY, now.ToIso());
}
