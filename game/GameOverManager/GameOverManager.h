#pragma once
// Ends the game when no tray piece fits any more, shows the final score, and starts a new
// game on a tap. Published as Main when created. The continue offer (rewarded ad, countdown),
// the menus and the interstitials join this component later; today a game over goes straight
// to the end screen. The app profile hears of every new game and of every game over (a game
// over finishes the game while no continue exists), and counts the game's time every frame
// until it is over.
// "IsGameOver" (preferences, int 0/1) mirrors IsOver so a game that ended is not resumed.
#include <functional>

#include "engine/AnimationCurve.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class BlockPieceManager;
class ScoreManager;
namespace BlockPuzzle::Grid {
class GridManager;
}

class GameOverManager : public Engine::Component {
 public:
  static inline GameOverManager* Main = nullptr;

  bool IsOver = false;

  // Designer-wired.
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* pieceManager = nullptr;
  ScoreManager* score = nullptr;
  Engine::SpriteRenderer* gameOverBGSR = nullptr;
  Engine::Color bgColor = Engine::Color(0, 0, 0, 1);
  Engine::Transform* gameOverHolder = nullptr;  // the end panel, shown while over
  Engine::BoxCollider2D* gameOverHitbox = nullptr;
  float displayDuration = 0.35f;
  Engine::AnimationCurve displayCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Shows the final numbers (the scene wires its text display).
  std::function<void(int score, int matches, bool newBestScore, bool newBestMatches)> showResult;

  // Ends the game: the profile's GameWon (unless already over), IsOver, "IsGameOver" = 1, the
  // end screen with the final numbers.
  void StartGameOver(int score, int matches, int bestScore, int bestMatches);
  // A new game after a game over: bookkeeping, the game time restarted at 0, screen hidden,
  // board emptied, new tray, score reset, then the state is saved.
  void ResetGame();
  // Bookkeeping of every new game: the profile's NewGameStarted and board counters, games
  // played.
  void StartNewGame();
  // IsOver = false, "IsGameOver" = 0, the end screen hides.
  void HideGameOver();
  int GameOvers() const { return _gameOvers; }

  ~GameOverManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Engine::Routine Display(bool show);
  void SetShown(float k);

  Engine::RoutineHandle _activeRoutine;
  int _gameOvers = 0;
};
