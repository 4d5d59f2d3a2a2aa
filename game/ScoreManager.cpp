#include "game/ScoreManager.h"

#include <algorithm>

#include "engine/Preferences.h"
#include "game/OfferManager.h"

ScoreManager::~ScoreManager() {
  if (Main == this) Main = nullptr;
}

void ScoreManager::Awake() {
  // The state-save component may have published itself first.
  if (!Main) Main = this;
}

void ScoreManager::AddScore(int val) {
  SetScore(_currentScore + val);
  _totalScore += val;
  if (OfferManager::IsOfferMode() && offerManager) offerManager->AddPointCount(val);
}

void ScoreManager::SetScore(int val) {
  _currentScore = val;
  _bestScore = std::max(_bestScore, val);
  _bestScoreDaily = std::max(_bestScoreDaily, val);
  _bestScoreWeekly = std::max(_bestScoreWeekly, val);
  _bestScoreMonthly = std::max(_bestScoreMonthly, val);
}

void ScoreManager::AddMatches(int amount) {
  _currentMatches += amount;
  _totalMatches += amount;
  _bestMatches = std::max(_bestMatches, _currentMatches);
}

void ScoreManager::PlacePiece() {
  ++_currentPiecesPlaced;
  ++_piecesPlaced;
}

int ScoreManager::SafeLoadInt(const std::string& key, int defaultValue) {
  if (!Engine::Preferences::IsOpen() || !Engine::Preferences::HasKey("GamesPlayed")) return defaultValue;
  return Engine::Preferences::GetInt(key, 0);
}

int ScoreManager::CurrentScore() { return Main ? Main->_currentScore : SafeLoadInt("CurrentScore"); }
int ScoreManager::CurrentMatches() { return Main ? Main->_currentMatches : SafeLoadInt("CurrentMatches"); }
int ScoreManager::CurrentPiecesPlaced() {
  return Main ? Main->_currentPiecesPlaced : SafeLoadInt("CurrentPiecesPlaced");
}
int ScoreManager::BestScore() { return Main ? Main->_bestScore : SafeLoadInt("BestScore"); }
int ScoreManager::BestMatches() { return Main ? Main->_bestMatches : SafeLoadInt("BestMatches"); }
int ScoreManager::GamesPlayed() { return Main ? Main->gamesPlayed : SafeLoadInt("GamesPlayed"); }
