#include "game/GameOverManager/GameOverManager.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/InputManager.h"
#include "game/SaturatingCount.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Haptics.h"

namespace {
void WriteIsGameOver(int value) {
  if (Engine::Preferences::IsOpen()) Engine::Preferences::SetInt("IsGameOver", value);
}
constexpr float kBackgroundAlpha = 0.6f;
}  // namespace

GameOverManager::~GameOverManager() {
  if (Main == this) Main = nullptr;
}

void GameOverManager::Awake() { Main = this; }

void GameOverManager::Start() {
  if (!IsOver) {
    SetShown(0);
    WriteIsGameOver(0);
  }
}

void GameOverManager::Update() {
  if (!IsOver) {
    if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.TickCurrentGameTime(Engine::Time::deltaTime());
    return;
  }
  if (!InputManager::GetDown()) return;
  if (gameOverHitbox && !gameOverHitbox->OverlapPoint(InputManager::TouchPosition())) return;
  Haptics::PlayHaptic(HapticType::Medium);
  ResetGame();
}

void GameOverManager::StartGameOver(int scoreValue, int matches, int bestScore, int bestMatches) {
  // Without continues every game has one game over, and it finishes the game; a second call
  // while over is not another finished game.
  if (!IsOver)
    if (ZUBUniques* profile = ZUBUniques::Shared()) profile->GameWon();
  IsOver = true;
  WriteIsGameOver(1);
  ++_gameOvers;
  Engine::Log::Info("[GameOverManager] - game over at " + std::to_string(scoreValue) + " points");
  if (showResult) showResult(scoreValue, matches, scoreValue >= bestScore, matches >= bestMatches);
  if (_activeRoutine.IsRunning()) StopCoroutine(_activeRoutine);
  if (isActiveAndEnabled())
    _activeRoutine = StartCoroutine(Display(true));
  else
    SetShown(1);
  Haptics::PlayHaptic(HapticType::Error);
}

void GameOverManager::StartNewGame() {
  if (ZUBUniques* profile = ZUBUniques::Shared()) {
    profile->NewGameStarted();
    profile->Data.ResetCurrentCellValues();
  }
  if (ScoreManager* s = ScoreManager::Main) s->gamesPlayed = SaturatingAdd(s->gamesPlayed, 1);
}

void GameOverManager::HideGameOver() {
  IsOver = false;
  WriteIsGameOver(0);
  if (_activeRoutine.IsRunning()) StopCoroutine(_activeRoutine);
  if (isActiveAndEnabled())
    _activeRoutine = StartCoroutine(Display(false));
  else
    SetShown(0);
}

void GameOverManager::ResetGame() {
  // The new game's writes land together, so a kill mid-way resumes the old end screen.
  StateSaveManager::SaveScope scope;
  StartNewGame();
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.SetCurrentGameTime(0);
  HideGameOver();
  if (grid) grid->ResetGrid();
  // The score first: the new tray's shield roll must not see the last game's score.
  if (score) score->ResetCurrentScore();
  if (pieceManager) pieceManager->ResetPieceDraw();
  if (StateSaveManager::Main) StateSaveManager::Main->SaveState();
  scope.Commit();
}

void GameOverManager::SetShown(float k) {
  if (gameOverBGSR) {
    gameOverBGSR->color = bgColor.WithAlpha(kBackgroundAlpha * k);
    gameOverBGSR->SetEnabled(k > 0);
  }
  if (gameOverHolder) {
    gameOverHolder->SetLocalScale({k, k, 1});
    gameOverHolder->gameObject().SetActive(k > 0);
  }
}

Engine::Routine GameOverManager::Display(bool show) {
  const float from = gameOverHolder ? gameOverHolder->localScale().x : (show ? 0.0f : 1.0f);
  const float to = show ? 1.0f : 0.0f;
  for (float t = 0; t < 1 && displayDuration > 0; t += Engine::Time::unscaledDeltaTime() / displayDuration) {
    SetShown(from + (to - from) * displayCurve.Evaluate(t));
    co_await Engine::NextFrame{};
  }
  SetShown(to);
}
