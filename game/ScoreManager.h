#pragma once
// The score of the game in progress, the best scores and the line and piece counters.
// Reached through Main, and through static read-only properties that also work without a
// score component (they then read the preferences).
//
// Today: points, lines and pieces with the raising of the bests. The beaten-bests record, the
// period roll-over, persistence, experience and the animated display join this class later.
#include <string>

#include "engine/Component.h"

class OfferManager;

class ScoreManager : public Engine::Component {
 public:
  static inline ScoreManager* Main = nullptr;

  int gamesPlayed = 0;
  OfferManager* offerManager = nullptr;  // receives points in offer mode

  // Points gained: the score, the total and (in offer mode) the offer manager's count grow.
  void AddScore(int val);
  // The score becomes `val`; every best is raised to it.
  void SetScore(int val);
  // Lines cleared by one move.
  void AddMatches(int amount);
  // One piece placed.
  void PlacePiece();

  int TotalScore() const { return _totalScore; }
  void SetTotalScore(int v) { _totalScore = v; }
  int TotalMatches() const { return _totalMatches; }
  void SetTotalMatches(int v) { _totalMatches = v; }
  int PiecesPlaced() const { return _piecesPlaced; }
  void SetPiecesPlaced(int v) { _piecesPlaced = v; }

  // Main's values; without a score component, the stored ones (SafeLoadInt).
  static int CurrentScore();
  static int CurrentMatches();
  static int CurrentPiecesPlaced();
  static int BestScore();
  static int BestMatches();
  static int GamesPlayed();
  int BestScoreDaily() const { return _bestScoreDaily; }
  int BestScoreWeekly() const { return _bestScoreWeekly; }
  int BestScoreMonthly() const { return _bestScoreMonthly; }

  // The preferences' int under `key` (0 when missing) once "GamesPlayed" exists; before that,
  // and while no preferences are open, `defaultValue`.
  static int SafeLoadInt(const std::string& key, int defaultValue = 0);

  ~ScoreManager() override;

 protected:
  void Awake() override;

 private:
  int _currentScore = 0;
  int _currentMatches = 0;
  int _currentPiecesPlaced = 0;
  int _bestScore = 0;
  int _bestScoreDaily = 0;
  int _bestScoreWeekly = 0;
  int _bestScoreMonthly = 0;
  int _bestMatches = 0;
  int _totalScore = 0;
  int _totalMatches = 0;
  int _piecesPlaced = 0;
};
