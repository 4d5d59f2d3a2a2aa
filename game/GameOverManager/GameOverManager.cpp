// The game-over component's bookkeeping: its lifecycle hooks, the end of a game, the continue
// rule, the rewarded-ad callbacks and the start of every new game. The display routine and the
// menu motion live in GameOverManagerDisplay.cpp.
#include "game/GameOverManager/GameOverManager.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Time.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/Grid/GridManager.h"
#include "game/InputManager.h"
#include "game/Levels/BonusXPManager.h"
#include "game/OfferManager.h"
#include "game/Puffer.h"
#include "game/SaturatingCount.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ZUBAdHelper;
using ZUB::Helpers::ZUBAnalytics;
using ZUB::Saving::ZUBSave;

namespace {
void WriteIsGameOver(int value) {
  if (Engine::Preferences::IsOpen()) Engine::Preferences::SetInt("IsGameOver", value);
}
}  // namespace

int GameOverManager::ContinuesUsed() { return ZUBSave::LoadInt(ContinuesUsedKey, 0); }

ZUB::Helpers::AdUnitId GameOverManager::RewardedAdID() { return Specials::Get("APPLOVIN_REWARDED_CNTU"); }

GameOverManager::~GameOverManager() {
  Unsubscribe();
  if (Main == this) Main = nullptr;
}

void GameOverManager::Awake() { Main = this; }

void GameOverManager::Start() {
  if (initialGameOverTransform) initialGameOverTransform->gameObject().SetActive(false);
  if (!IsOver) {
    PlaceMenu(false);
    WriteIsGameOver(0);
  }
  Subscribe();
}

void GameOverManager::OnDestroy() { Unsubscribe(); }

void GameOverManager::Subscribe() {
  if (_rewardToken) return;
  ZUBAdHelper& ads = ZUBAdHelper::Shared();
  _rewardToken = ads.delFullRewardEarned.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { RewardEarned(unit, extras); });
  _dismissedToken = ads.delFullDismissed.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { FullDismissed(unit, extras); });
  _failedToken = ads.delFullFailedToShow.Subscribe(
      [this](const std::string& unit, const ParamDict& extras) { FullFailedToShow(unit, extras); });
  _shownToken = ads.delFullShown.Subscribe([this](const std::string& unit, const ParamDict&) {
    if (_awaitingContinue && unit == RewardedAdID()) _rewardedAnswered = true;
  });
}

void GameOverManager::Unsubscribe() {
  if (!_rewardToken || !ZUBAdHelper::HasShared()) {
    _rewardToken = _dismissedToken = _failedToken = _shownToken = 0;
    return;
  }
  ZUBAdHelper& ads = ZUBAdHelper::Shared();
  ads.delFullRewardEarned.Unsubscribe(_rewardToken);
  ads.delFullDismissed.Unsubscribe(_dismissedToken);
  ads.delFullFailedToShow.Unsubscribe(_failedToken);
  ads.delFullShown.Unsubscribe(_shownToken);
  _rewardToken = _dismissedToken = _failedToken = _shownToken = 0;
}

void GameOverManager::Update() {
  if (!IsOver) {
    if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.TickCurrentGameTime(Engine::Time::deltaTime());
    return;
  }
  // Until the menu is on screen a tap would skip an end screen nobody has seen yet.
  if (!_menuShowing || !InputManager::GetDown()) return;
  if (gameOverHitbox && !gameOverHitbox->OverlapPoint(InputManager::TouchPosition())) return;
  Haptics::PlayHaptic(HapticType::Medium);
  if (resetSound) resetSound->PlayNext();
  ResetGame();
}

void GameOverManager::OnApplicationQuit() {
  if (!IsOver || !_awaitingContinue) return;
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  analytics.SendEvent("cGameEnded");
  analytics.SendEvent("cGameEndedByQuit");
  if (ContinuesUsed() > 0) analytics.SendEvent("cGameEndedDidContinue");
}

void GameOverManager::StartGameOver(int scoreValue, int matches, int bestScore, int bestMatches) {
  // A game ended again after a continue was reported at its first game over.
  if (!IsOver && ContinuesUsed() == 0)
    if (ZUBUniques* profile = ZUBUniques::Shared()) profile->GameWon();
  if (gameOverSound) gameOverSound->PlayNext();
  if (bonusXpManager) bonusXpManager->SetActive(bonusXpManager->IsReady());
  IsOver = true;
  WriteIsGameOver(1);
  ++_gameOvers;
  Engine::Log::Info("[GameOverManager] - game over at " + std::to_string(scoreValue) + " points");
  if (scoreDisplay) scoreDisplay->UpdateText(std::to_string(scoreValue));
  if (matchDisplay) matchDisplay->UpdateText(std::to_string(matches));
  // A best of nothing is no reward: a game without points (or lines) shows no badge for it.
  if (newBestScoreSR) newBestScoreSR->SetEnabled(scoreValue > 0 && scoreValue >= bestScore);
  if (newBestMatchesSR) newBestMatchesSR->SetEnabled(matches > 0 && matches >= bestMatches);
  _menuShowing = false;
  StopCoroutine(_activeRoutine);
  _activeRoutine = {};
  if (isActiveAndEnabled()) {
    _activeRoutine = StartCoroutine(GameOverRoutine());
  } else {
    // No frames will run this component: the menu stands at once and takes the tap.
    PlaceMenu(true);
    _menuShowing = true;
  }
  Haptics::PlayHaptic(HapticType::Error);
}

bool GameOverManager::CanContinue() const {
  const auto tagged = ZUBAnalytics::TestTagContains;
  if (tagged(",cc00,") || tagged(",cc30,") || !tagged(",cc")) return false;
  if (!ZUBAdHelper::Shared().IsRewardedReady(RewardedAdID())) return false;
  if (tagged(",cc09,") || tagged(",cc19,")) return true;
  return ContinuesUsed() == 0;
}

bool GameOverManager::ContinueIsOptimal() {
  return ZUBAnalytics::TestTagContains(",cc11,") || ZUBAnalytics::TestTagContains(",cc19,");
}

void GameOverManager::GrantContinue() {
  // The new tray is saved at once: a crash now must not bring back the dead tray with the
  // continue already spent.
  StateSaveManager::SaveScope scope;
  ZUBSave::SaveInt(ContinuesUsedKey, SaturatingAdd(ContinuesUsed(), 1));
  if (pieceManager) pieceManager->ContinueGame(ContinueIsOptimal());
  // The display routine calls this and runs the menu's hide itself: it must not stop itself.
  LeaveGameOver();
  if (StateSaveManager::Main) StateSaveManager::Main->SaveState();
  scope.Commit();
}

// --- rewarded-ad callbacks (offer mode lends the same unit to the bonus experience offer)

void GameOverManager::RewardEarned(const std::string& adUnitId, const ParamDict& /*extras*/) {
  if (OfferManager::IsOfferMode()) return;
  // Only while a continue's show is answered: a reward long after the wait was given up
  // would otherwise pay the next game over's continue in advance.
  if (_rewardWindowOpen && adUnitId == RewardedAdID()) _continueWasSuccessful = true;
  _awaitingContinue = false;
  ZUB_LOGC("Rewarded earned");
}

void GameOverManager::FullDismissed(const std::string& adUnitId, const ParamDict& /*extras*/) {
  if (OfferManager::IsOfferMode()) return;
  const ZUB::Helpers::AdUnitId id = RewardedAdID();
  if (adUnitId != id) return;
  const ZUBUniques* profile = ZUBUniques::Shared();
  if (!profile || !profile->IsRewardedAdId(adUnitId)) return;
  _awaitingContinue = false;
  ZUB_LOGC("Rewarded dismissed");
}

void GameOverManager::FullFailedToShow(const std::string& adUnitId, const ParamDict& /*extras*/) {
  if (OfferManager::IsOfferMode() || !_awaitingContinue || adUnitId != RewardedAdID()) return;
  Engine::Log::Warning("[GameOverManager] - the continue's rewarded ad failed to show; the game ends");
  _awaitingContinue = false;
}

// --- new games

void GameOverManager::StartNewGame() {
  if (ZUBUniques* profile = ZUBUniques::Shared()) {
    profile->NewGameStarted();
    profile->Data.ResetCurrentCellValues();
  }
  if (ScoreManager* s = ScoreManager::Main) {
    s->gamesPlayed = SaturatingAdd(s->gamesPlayed, 1);
    s->SaveAll();
  }
  // Here, so a game started at launch after quitting on the end screen starts unspent too.
  ZUBSave::SaveInt(ContinuesUsedKey, 0);
  if (ZUBUniques* profile = ZUBUniques::Shared()) {
    bool calledShow = false;
    profile->TryNewGameInterstitial(calledShow);
  }
}

void GameOverManager::LeaveGameOver() {
  IsOver = false;
  WriteIsGameOver(0);
  _menuShowing = false;
  _awaitingContinue = false;
  _rewardWindowOpen = false;
  // A prompt left running would time out, or take a tap, in the middle of the new game.
  if (continueManager) continueManager->Cancel();
  if (continuePuffer) {
    continuePuffer->transform().SetLocalScale({0, 0, 1});
    continuePuffer->StopPuffing();
  }
}

void GameOverManager::HideGameOver() {
  LeaveGameOver();
  StopCoroutine(_activeRoutine);
  _activeRoutine = {};
  if (isActiveAndEnabled())
    _activeRoutine = StartCoroutine(MenuMotion(false));
  else
    PlaceMenu(false);
}

void GameOverManager::ResetGame() {
  // The new game's writes land together, so a kill mid-way resumes the old end screen.
  StateSaveManager::SaveScope scope;
  StartNewGame();
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.SetCurrentGameTime(0);
  HideGameOver();
  ClearBoardAndDeal();
  if (StateSaveManager::Main) StateSaveManager::Main->SaveState();
  scope.Commit();
}

void GameOverManager::ManualRestart() {
  StateSaveManager::SaveScope scope;
  StartNewGame();
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->Data.cWinStreak = 0;
  // A restart from the end screen (or while a continue is offered) must not leave the new
  // game frozen behind it.
  if (IsOver || _activeRoutine.IsRunning()) HideGameOver();
  ClearBoardAndDeal();
  if (StateSaveManager::Main) StateSaveManager::Main->SaveState();
  scope.Commit();
}

void GameOverManager::ClearBoardAndDeal() {
  if (grid) grid->ResetGrid();
  // The score first: the new tray's shield roll must not see the last game's score.
  if (score) score->ResetCurrentScore();
  if (pieceManager) {
    pieceManager->ResetPieceDraw();
    // Not one tray piece is usable, nor shown, over blocks still running off the board.
    pieceManager->HoldTrayForBoardClear();
  }
}
