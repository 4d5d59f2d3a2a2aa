/*
 * Keeps the running score and its bests, and drives the animated score display. Points enter
 * through AddScore, which calls SetScore; that updates the beaten flags and bests, then
 * StartCountUp launches the CountUp routine, whose steps reach the display through ShowScore.
 * _displayedCurrentScore links the two sides: ShowScore records what is on screen, and the next
 * count starts from there. The counters change in memory only, and reach the preferences through
 * SaveAll.
 */
#include "game/ScoreManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/Grid/JsonAsset.h"
#include "engine/scene/Time.h"
#include "game/Levels/LevelManager.h"
#include "game/OfferManager.h"
#include "game/SaturatingCount.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

ScoreManager::~ScoreManager() {
  // Another component may have been published as Main, so only the published one clears the
  // pointer.
  if (Main == this) Main = nullptr;
}

void ScoreManager::Awake() {
  // The state-save component may have published this one (or another) first.
  if (!Main) Main = this;
}

void ScoreManager::OnEnable() {
  // A score set before the component was live (the saved game is loaded while the scene is
  // assembled) is counted up once it is.
  if (_countUp.Running() && !_scoreDisplayRoutine.IsRunning()) _scoreDisplayRoutine = StartCoroutine(CountUp());
}

void ScoreManager::ApplyDesignerValues(const nlohmann::json& j) {
  if (!BlockPuzzle::Grid::JsonAsset::IsDesignerObject(j, "ScoreManager")) return;
  // A missing or non-numeric duration keeps the value already set. Both settings are copied into
  // _countUp when the next count starts, so a running count keeps its old ones.
  if (auto it = j.find("changeScoreDuration"); it != j.end() && it->is_number())
    changeScoreDuration = it->get<float>();
  if (auto it = j.find("changeScoreCurve"); it != j.end())
    changeScoreCurve = Engine::AnimationCurve::FromJson(*it, "ScoreManager.changeScoreCurve");
}

void ScoreManager::AddScore(int val) {
  LevelManager::AddExP(val);
  SetScore(SaturatingAdd(_currentScore, val));
  _totalScore = SaturatingAdd(_totalScore, val);
  if (OfferManager::IsOfferMode() && offerManager) offerManager->AddPointCount(val);
}

void ScoreManager::SetScore(int val) {
  _currentScore = val;
  HighScoresBeatenThisRound hs = highScoresBeatenThisRound();
  // The copy lets the record be stored only when a flag changes. With a daily best of 300, a score
  // of 320 sets beatDaily and saves; a later 350 finds the flag set and, if it beats no other
  // best, writes nothing.
  const HighScoresBeatenThisRound before = hs;
  // Strictly above the best held before this score: equalling a best beats nothing.
  if (!hs.beatDaily && _bestScoreDaily < val) hs.beatDaily = true;
  if (!hs.beatWeekly && _bestScoreWeekly < val) hs.beatWeekly = true;
  if (!hs.beatMonthly && _bestScoreMonthly < val) hs.beatMonthly = true;
  if (!hs.beatAllTime && _bestScore < val) hs.beatAllTime = true;
  if (!(hs == before)) SaveHighScoresBeatenThisRound(hs);

  // The bests are raised only after the comparisons above; raised earlier, they would equal val
  // and no flag could be set.
  _bestScore = std::max(_bestScore, val);
  _bestScoreDaily = std::max(_bestScoreDaily, val);
  _bestScoreWeekly = std::max(_bestScoreWeekly, val);
  _bestScoreMonthly = std::max(_bestScoreMonthly, val);
  if (highScoreDisplay) highScoreDisplay();
  StartCountUp();
}

void ScoreManager::AddMatches(int amount) {
  _currentMatches = SaturatingAdd(_currentMatches, amount);
  _totalMatches = SaturatingAdd(_totalMatches, amount);
  _bestMatches = std::max(_bestMatches, _currentMatches);
}

void ScoreManager::PlacePiece() {
  _currentPiecesPlaced = SaturatingAdd(_currentPiecesPlaced, 1);
  _piecesPlaced = SaturatingAdd(_piecesPlaced, 1);
}

void ScoreManager::ResetCurrentScore() {
  // Shown at once, before the score changes: a count-down from the last game's score would
  // show it in the new one (and the first drop's count-up would start from it).
  _countUp.Jump(0);
  ShowScore(_countUp.Current());
  // The display already holds 0 here, so StartCountUp stops a count still running and starts no
  // new one. The beaten record is left as it is; GameOver clears it.
  SetScore(0);
  _currentMatches = 0;
  _currentPiecesPlaced = 0;
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.ResetCurrentCellValues();
}

void ScoreManager::GameOver() {
  const HighScoresBeatenThisRound hs = highScoresBeatenThisRound();
  auto& analytics = ZUB::Helpers::ZUBAnalytics::Shared();
  if (hs.beatDaily) analytics.SendEvent("cBeatHighScoreDaily");
  if (hs.beatWeekly) analytics.SendEvent("cBeatHighScoreWeekly");
  if (hs.beatMonthly) analytics.SendEvent("cBeatHighScoreMonthly");
  if (hs.beatAllTime) analytics.SendEvent("cBeatHighScoreAllTime");
  // Clearing the record keeps a second call from sending the same events and lets the next game
  // beat the bests afresh.
  SaveHighScoresBeatenThisRound(HighScoresBeatenThisRound{});
}

void ScoreManager::ResetStatistics() {
  _bestScoreDaily = _bestScoreWeekly = _bestScoreMonthly = 0;
  // The game in progress counts as the one game played, so the totals below take its values rather
  // than 0.
  gamesPlayed = 1;
  _piecesPlaced = _currentPiecesPlaced;
  _bestScore = _totalScore = std::max(0, _currentScore);
  _bestMatches = _totalMatches = std::max(0, _currentMatches);
  SaveAll();
}

void ScoreManager::StartCountUp() {
  // The old routine must end first, or two routines would step the same _countUp. The new count
  // starts from the number on screen: if 40 is shown on the way to 100 and the score becomes 130,
  // it runs from 40 to 130.
  if (_scoreDisplayRoutine.IsRunning()) StopCoroutine(_scoreDisplayRoutine);
  _scoreDisplayRoutine = {};
  if (_displayedCurrentScore == _currentScore) {
    // Nothing to count; a count set up before the component was live is done too.
    _countUp.Jump(_currentScore);
    return;
  }
  _countUp.changeScoreDuration = changeScoreDuration;
  _countUp.changeScoreCurve = changeScoreCurve;
  _countUp.Begin(_displayedCurrentScore, _currentScore);
  // While the component is not live, _countUp stays marked as running, and OnEnable starts the
  // routine from that.
  if (isActiveAndEnabled()) _scoreDisplayRoutine = StartCoroutine(CountUp());
}

Engine::Routine ScoreManager::CountUp() {
  while (true) {
    // The value is shown before the clock moves, so the first step shows the starting number. With
    // a linear curve, a duration of 0.4 seconds and frames of 0.1, a count from 0 to 100 shows 0,
    // 25, 50, 75 and 100.
    const ScoreCountUp::Step step = _countUp.Current();
    ShowScore(step);
    if (step.finished) co_return;
    _countUp.Advance(Engine::Time::deltaTime());
    co_await Engine::NextFrame{};
  }
}

void ScoreManager::ShowScore(const ScoreCountUp::Step& step) {
  _displayedCurrentScore = step.shown;
  if (step.pulse && scoreDisplayPuffer) scoreDisplayPuffer();
  _scoreText = ScoreCountUp::Text(step.shown);
  if (currentScoreDisplay) currentScoreDisplay(_scoreText);
}

// Main comes first because its values may be newer than the last save.
int ScoreManager::CurrentScore() { return Main ? Main->_currentScore : SafeLoadInt("CurrentScore"); }
int ScoreManager::CurrentMatches() { return Main ? Main->_currentMatches : SafeLoadInt("CurrentMatches"); }
int ScoreManager::CurrentPiecesPlaced() {
  return Main ? Main->_currentPiecesPlaced : SafeLoadInt("CurrentPiecesPlaced");
}
int ScoreManager::BestScore() { return Main ? Main->_bestScore : SafeLoadInt("BestScore"); }
int ScoreManager::BestMatches() { return Main ? Main->_bestMatches : SafeLoadInt("BestMatches"); }
int ScoreManager::GamesPlayed() { return Main ? Main->gamesPlayed : SafeLoadInt("GamesPlayed"); }
