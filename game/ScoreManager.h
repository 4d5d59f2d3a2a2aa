#pragma once
// The score of the game in progress, the best scores of the day, week, month and all time,
// the line and piece counters and the games played. Reached through Main, and through static
// read-only properties that also work without a score component (they then read storage).
//
// Storage: nine ints straight in the preferences ("GamesPlayed", "TotalScore", "TotalMatches",
// "PiecesPlaced", "BestScore", "BestMatches", "CurrentScore", "CurrentMatches",
// "CurrentPiecesPlaced"; "GamesPlayed" marks that statistics exist), and through the save store
// "BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly", "PreviousDateTime" (the moment of
// the last period check) and "HighScoresBeatenThisRound" (the bests this game has beaten).
// Stored values that cannot be read are logged and read as 0 (or the save store's default).
// The flag record and the moment of the last check are read once per load and then kept in
// memory; this component is their only writer.
//
// Without open preferences or a save store (tools, board tests) everything stays in memory.
// Depends on: Preferences, ZUBSave, ScorePeriods, ScoreCountUp, the app profile's counters.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/ScoreCountUp.h"
#include "game/ScorePeriods.h"

class OfferManager;

class ScoreManager : public Engine::Component {
 public:
  // Which bests the game in progress has beaten; stored as a JSON object with these four
  // members in this order. A missing record reads as all false.
  struct HighScoresBeatenThisRound {
    bool beatDaily = false;
    bool beatWeekly = false;
    bool beatMonthly = false;
    bool beatAllTime = false;
    bool operator==(const HighScoresBeatenThisRound&) const = default;
  };

  static inline ScoreManager* Main = nullptr;

  int gamesPlayed = 0;

  // --- designer-set (assets/score/ScoreManager.json and the scene's wiring)
  OfferManager* offerManager = nullptr;  // receives points in offer mode
  float changeScoreDuration = 0.45f;
  Engine::AnimationCurve changeScoreCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  // The score text ("." + value + "."), the pulse of the score and the best-score display's
  // refresh; the scene wires the displays. Each may be empty.
  std::function<void(const std::string&)> currentScoreDisplay;
  std::function<void()> scoreDisplayPuffer;
  std::function<void()> highScoreDisplay;

  // "changeScoreDuration" and "changeScoreCurve".
  void ApplyDesignerValues(const nlohmann::json& j);

  // --- the game in progress
  // Experience (LevelManager::AddExP), then the score, the total, and in offer mode the offer manager's count.
  void AddScore(int val);
  // The score becomes `val`: flags the bests it beats strictly (stored when one changes),
  // raises the four bests, refreshes the best-score display and restarts the count-up (none
  // when the display already shows `val`).
  void SetScore(int val);
  // Lines cleared by one move: current and total grow, the best is raised.
  void AddMatches(int amount);
  // One piece placed: in this game and ever.
  void PlacePiece();
  // A new game: score 0 (shown at once, no count-down), no lines, no pieces, the app
  // profile's board counters reset.
  void ResetCurrentScore();
  // Just before the game over screen: one "cBeatHighScore..." event per beaten best (daily,
  // weekly, monthly, all time), then the record is cleared.
  void GameOver();
  // The statistics restart as if the game in progress were the only game ever played.
  void ResetStatistics();

  // --- storage
  // The nine preference ints, then the period roll-over and the period bests, as one batch.
  void SaveAll();
  // Reads everything back. On a first launch (none of the nine ints nor the period bests is
  // stored) it writes the initial values instead; when only some are missing, the others are
  // kept and the missing ones are logged and read as 0 (a period best as the current score).
  void LoadAll();
  HighScoresBeatenThisRound highScoresBeatenThisRound() const;
  void SaveHighScoresBeatenThisRound(const HighScoresBeatenThisRound& hs);
  // The period bests from storage, each defaulting to the current score; then the roll-over.
  void LoadTimedBestScores();
  // The roll-over: each period that began since "PreviousDateTime" starts its best at the
  // current score; then the bests and the moment are written in one batch. A clock that went
  // back writes nothing. A stored moment more than two days ahead of now (a clock that was
  // once set far ahead) is logged and counted from today's midnight, so that it cannot freeze
  // the period bests until that date.
  void SaveTimedBestScores();

  // --- counters
  int TotalScore() const { return _totalScore; }
  void SetTotalScore(int v) { _totalScore = v; }
  int TotalMatches() const { return _totalMatches; }
  void SetTotalMatches(int v) { _totalMatches = v; }
  int PiecesPlaced() const { return _piecesPlaced; }
  void SetPiecesPlaced(int v) { _piecesPlaced = v; }

  // Main's values; without a score component, the stored ones.
  static int CurrentScore();
  static int CurrentMatches();
  static int CurrentPiecesPlaced();
  static int BestScore();
  static int BestMatches();
  static int GamesPlayed();
  static int BestScoreDaily();
  static int BestScoreWeekly();
  static int BestScoreMonthly();

  // The preferences' int under `key` (0 when missing) once "GamesPlayed" exists; before that,
  // and while no preferences are open, `defaultValue`.
  static int SafeLoadInt(const std::string& key, int defaultValue = 0);

  // The score as shown while the count-up runs, and the text last shown.
  int DisplayedCurrentScore() const { return _displayedCurrentScore; }
  const std::string& ScoreText() const { return _scoreText; }

  // Calendar rules of the period bests.
  static bool DifferentDay(const LocalDateTime& d1, const LocalDateTime& d2) { return ScorePeriods::DifferentDay(d1, d2); }
  static bool DifferentWeek(const LocalDateTime& d1, const LocalDateTime& d2) { return ScorePeriods::DifferentWeek(d1, d2); }
  static bool DifferentMonth(const LocalDateTime& d1, const LocalDateTime& d2) { return ScorePeriods::DifferentMonth(d1, d2); }
  static int GetDayCount(const LocalDateTime& d) { return ScorePeriods::GetDayCount(d); }
  static int YearLength(int year) { return ScorePeriods::YearLength(year); }

  ~ScoreManager() override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine CountUp();
  // The moment of the last period check, read from storage on first use; empty when none is
  // stored or it cannot be trusted at `now` (logged).
  std::optional<LocalDateTime> PreviousCheck(const LocalDateTime& now);
  void StartCountUp();
  void ShowScore(const ScoreCountUp::Step& step);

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
  int _displayedCurrentScore = 0;
  std::string _scoreText = ".0.";
  ScoreCountUp _countUp;
  Engine::RoutineHandle _scoreDisplayRoutine;
  // Read on every score change, so kept here once read (empty: not read yet).
  mutable std::optional<HighScoresBeatenThisRound> _beaten;
  std::optional<LocalDateTime> _previousCheck;
  bool _previousCheckRead = false;
};
