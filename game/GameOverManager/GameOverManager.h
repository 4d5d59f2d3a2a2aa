#pragma once
// Ends the game when no tray piece fits any more. The first panel pops up with the final
// score and lines (and new-best badges); a continue may be offered for one rewarded ad
// (ContinueManager's countdown); without one the game ends: "cGameEnded", the end-of-game
// interstitial (its wait bounded in real time), then the menu, from which a tap starts a new
// game. Also owns the manual restart and the bookkeeping of every new game.
// Published as Main when created.
// Stored: "ContinuesUsed" (save store), "IsGameOver" (preferences, int 0/1, mirrors IsOver so
// a game that ended is not resumed).
// A continue never waits forever: a show that is refused, fails, or answers nothing within
// kRewardedAnswerSeconds of real time ends the wait as a continue not granted.
// Depends on: the board, the piece manager, the score, the state save, ContinueManager,
// BonusXPManager, the app profile, the ad helper, the analytics record, Puffer, sound, haptics.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

class BlockPieceManager;
class BonusXPManager;
class ContinueManager;
class CustomFontDisplay;
class Puffer;
class ScoreManager;
class SoundGroup;
namespace BlockPuzzle::Grid {
class GridManager;
}

class GameOverManager : public Engine::Component {
 public:
  static inline GameOverManager* Main = nullptr;
  static constexpr const char* ContinuesUsedKey = "ContinuesUsed";
  // Real seconds a rewarded show may stay unanswered (no shown, no failure, no close).
  static constexpr float kRewardedAnswerSeconds = 20.0f;
  // Real seconds the game-end interstitial may keep the menu waiting.
  static constexpr float kInterstitialWaitSeconds = 45.0f;

  bool IsOver = false;

  // Designer-wired.
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* pieceManager = nullptr;
  ScoreManager* score = nullptr;
  BonusXPManager* bonusXpManager = nullptr;
  Engine::SpriteRenderer* gameOverBGSR = nullptr;
  Engine::Color bgColor = Engine::Color(0, 0, 0, 1);
  Engine::Transform* gameOverHolder = nullptr;  // the menu
  float activeY = 0;
  float inactiveY = -20;
  float inactiveZRot = 12;
  Engine::Transform* initialGameOverTransform = nullptr;  // the first panel
  float displayInitialDuration = 0.35f;
  Engine::AnimationCurve displayInitialCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float maxInitialSize = 1.0f;
  CustomFontDisplay* scoreDisplay = nullptr;
  CustomFontDisplay* matchDisplay = nullptr;
  Engine::SpriteRenderer* newBestScoreSR = nullptr;
  Engine::SpriteRenderer* newBestMatchesSR = nullptr;
  std::shared_ptr<SoundGroup> gameOverSound, resetSound;
  Engine::BoxCollider2D* gameOverHitbox = nullptr;
  float hangTime = 1.2f;
  float displayDuration = 0.35f;
  Engine::AnimationCurve displayCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  Engine::Transform* gameOverUIHolder = nullptr;  // moved up 4.2 while a continue is offered
  ContinueManager* continueManager = nullptr;
  Puffer* continuePuffer = nullptr;

  // The "APPLOVIN_REWARDED_CNTU" unit of the configuration.
  static ZUB::Helpers::AdUnitId RewardedAdID();
  // "ContinuesUsed" of the save store: continues used in the game in progress.
  static int ContinuesUsed();

  void StartGameOver(int score, int matches, int bestScore, int bestMatches);
  bool CanContinue() const;
  // A new game after a game over (the tap on the menu).
  void ResetGame();
  // A new game while playing (the settings menu).
  void ManualRestart();
  // Bookkeeping of every new game, also at first start: the profile's NewGameStarted and
  // cell counters, games played (saved), "ContinuesUsed" = 0, the new-game interstitial.
  void StartNewGame();
  // IsOver = false, "IsGameOver" = 0, the menu hides.
  void HideGameOver();
  void RewardEarned(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);
  void FullDismissed(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);
  Engine::Routine RewardedAdFailureRoutine();

  // The menu is on screen and takes the tap that starts a new game.
  bool MenuShowing() const { return _menuShowing; }
  bool AwaitingContinue() const { return _awaitingContinue; }
  int GameOvers() const { return _gameOvers; }

  ~GameOverManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  Engine::Routine GameOverRoutine();
  Engine::Routine AwaitRewarded();
  Engine::Routine EndOfGame();
  Engine::Routine WaitForInterstitial();
  Engine::Routine MenuMotion(bool isActive);
  void FullFailedToShow(const std::string& adUnitId, const ZUB::Helpers::ParamDict& extras);
  void Subscribe();
  void Unsubscribe();
  // The menu at once at its shown or hidden place (no frames to run the motion).
  void PlaceMenu(bool shown);
  // ",cc11," or ",cc19,": the continue tray holds the best shapes rather than single cells.
  static bool ContinueIsOptimal();
  // The reward's continue: counted, the continue tray dealt, play resumed, state saved.
  void GrantContinue();
  // IsOver = false, "IsGameOver" = 0, the menu no longer takes taps; no motion.
  void LeaveGameOver();
  // The board cleared, the score reset, then the new tray dealt.
  void ClearBoardAndDeal();

  Engine::RoutineHandle _activeRoutine;
  bool _awaitingContinue = false;
  bool _continueWasSuccessful = false;
  bool _menuShowing = false;
  int _gameOvers = 0;
  bool _rewardWindowOpen = false;  // a reward now pays the continue being awaited
  bool _rewardedAnswered = false;  // the continue's show reported that it is on screen
  uint64_t _rewardToken = 0, _dismissedToken = 0, _failedToken = 0, _shownToken = 0;
};
