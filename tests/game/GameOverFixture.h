#pragma once
// A whole game with its game-over screen: the first panel, the menu with its tap area, the
// dimming background, the continue prompt (digit sprites, two tap areas) and its pop-up, over
// the real ad helper and recording ad services whose events the test raises. The rewarded
// continue unit, the end-of-game and the new-game interstitials come from the configuration.
// Time moves in frames of 1/60 s, real and scaled alike.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "GameFixture.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/Puffer.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/AdServiceDoubles.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace TestSupport {

class GameOverTest : public GameTest {
 protected:
  using AdFormat = Services::AdFormat;
  static constexpr const char* kRewarded = "cntu-unit";
  static constexpr const char* kGameWon = "gw-unit";
  static constexpr const char* kNewGame = "ng-unit";

  void SetUp() override {
    GameTest::SetUp();
    Specials::InitializeSpecials(R"({"APPLOVIN_REWARDED_CNTU": "cntu-unit",
                                     "APPLOVIN_INTERSTITIAL_GAMEWON": "gw-unit",
                                     "APPLOVIN_INTERSTITIAL_NEWGAME": "ng-unit"})");
    ads.Install();
  }
  void TearDown() override {
    Kill();
    ZUB::Helpers::ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ads.Uninstall();
    Specials::InitializeSpecials("{}");
    GameTest::TearDown();
  }

  // A launch under `tag` with the game-over screen and the ads up: the end-of-game and new-game
  // units loaded, the rewarded one when `rewardedReady`. `gamesWon` finished games before
  // (more than 4 opens the ad gate for interstitials). A fresh install unless `relaunch`.
  void Start(const std::string& tag, bool rewardedReady = true, int gamesWon = 0, bool relaunch = false) {
    // Fresh services for every launch: nothing loaded, nothing asked yet.
    Kill();
    if (!relaunch) {
      Preferences::DeleteAll();
      ZUB::Saving::ZUBSave::SaveInt("ContinuesUsed", 0);
    }
    ads.Uninstall();
    ads.Install();
    Launch(tag);
    BuildScreen();
    profile->Data.cLTGamesWon = gamesWon;
    ZUB::Helpers::ZUBAdHelper::ResetProcessState();
    helper = &ZUB::Helpers::ZUBAdHelper::Shared();
    helper->Init();
    helper->mediator = "APPLOVIN";
    helper->mediatorInitialized = true;
    helper->FinishMediatorInitAndStartup();
    ads.mediation->Loaded(AdFormat::Interstitial, kGameWon);
    ads.mediation->Loaded(AdFormat::Interstitial, kNewGame);
    if (rewardedReady) ads.mediation->Loaded(AdFormat::Rewarded, kRewarded);
    Frames(1);
    ClearEvents();
  }

  void BuildScreen() {
    auto& dim = scene->CreateGameObject("Dim");
    gameOver->gameOverBGSR = &dim.AddComponent<Engine::SpriteRenderer>();
    auto& menu = scene->CreateGameObject("Menu");
    gameOver->gameOverHolder = &menu.transform();
    auto& menuTap = scene->CreateGameObject("Menu Tap", &menu.transform());
    gameOver->gameOverHitbox = &menuTap.AddComponent<Engine::BoxCollider2D>();
    gameOver->gameOverHitbox->size = {6, 2};
    auto& ui = scene->CreateGameObject("UI");
    gameOver->gameOverUIHolder = &ui.transform();
    gameOver->initialGameOverTransform = &scene->CreateGameObject("First Panel", &ui.transform()).transform();
    auto& popUp = scene->CreateGameObject("Continue Pop-up");
    gameOver->continuePuffer = &popUp.AddComponent<Puffer>();
    gameOver->continuePuffer->defaultScale = 0;
    gameOver->continuePuffer->puffScale = 1;
    prompt = &popUp.AddComponent<ContinueManager>();
    auto& digit = scene->CreateGameObject("Countdown", &popUp.transform());
    prompt->countdownSR = &digit.AddComponent<Engine::SpriteRenderer>();
    for (size_t i = 0; i < digits.size(); ++i) prompt->countdownSprites.push_back(digits[i].get());
    prompt->pressContinueHitbox = &Area("Continue Tap", {-3, -4});
    prompt->pressNoThanksHitbox = &Area("No Thanks Tap", {3, -4});
    gameOver->continueManager = prompt;
  }

  // --- time and taps
  void Seconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) Frames(1);
  }
  // Frames until `condition` holds, at most `seconds`; whether it held.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }
  void Tap(const Engine::BoxCollider2D* area) {
    Engine::Vector2 corners[4];
    area->GetWorldCorners(corners);
    pointer.Press((corners[0] + corners[2]) * 0.5f);
    pointer.Release();
  }
  void EndGame() {
    gameOver->StartGameOver(ScoreManager::CurrentScore(), ScoreManager::CurrentMatches(), ScoreManager::BestScore(),
                            ScoreManager::BestMatches());
  }
  bool PromptRuns() const { return prompt->InRoutine(); }
  // The game ends, the prompt comes up and the player takes the continue: the ad is asked for.
  void EndAndAccept() {
    EndGame();
    ASSERT_TRUE(RunUntil([this] { return PromptRuns(); }, 2)) << "no continue prompt";
    Tap(prompt->pressContinueHitbox);
    ASSERT_TRUE(gameOver->AwaitingContinue());
  }
  bool MenuUp() const { return gameOver->MenuShowing(); }
  int ContinuesUsed() const { return ZUB::Saving::ZUBSave::LoadInt("ContinuesUsed", -1); }
  int RewardedShows() const {
    int n = 0;
    for (const auto& call : ads.mediation->Of("ShowAd")) n += call.format == AdFormat::Rewarded;
    return n;
  }
  int ShowsOf(const std::string& unit) const {
    int n = 0;
    for (const auto& call : ads.mediation->Of("ShowAd")) n += call.unit == unit;
    return n;
  }
  int Count(const std::string& name) const { return CountOf(Events(), name); }
  // The events whose names begin with `prefix`, in order.
  std::vector<std::string> EventsOf(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const std::string& name : Events())
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    return names;
  }
  void ClearEvents() { doubles.log->calls.clear(); }

  // --- the rewarded ad's life, as the service reports it
  void AdShown() { ads.mediation->Displayed(AdFormat::Rewarded, kRewarded); }
  void AdReward() { ads.mediation->RewardReceived(kRewarded, {"continue", 1}); }
  void AdClosed() { ads.mediation->Hidden(AdFormat::Rewarded, kRewarded); }
  // The whole continue after the acceptance: the ad pays and closes, the next one loads.
  void WatchToTheEnd() {
    AdShown();
    AdReward();
    AdClosed();
    ads.mediation->Loaded(AdFormat::Rewarded, kRewarded);
    Seconds(0.5);
  }

  TestDoubles::AdServiceDoubles ads;
  ZUB::Helpers::ZUBAdHelper* helper = nullptr;
  ContinueManager* prompt = nullptr;
  std::array<std::unique_ptr<Engine::Sprite>, 10> digits = MakeDigits();

 private:
  Engine::BoxCollider2D& Area(const std::string& name, Engine::Vector2 at) {
    auto& object = scene->CreateGameObject(name);
    object.transform().SetLocalPosition({at.x, at.y, 0});
    auto& box = object.AddComponent<Engine::BoxCollider2D>();
    box.size = {2, 1};
    return box;
  }
  static std::array<std::unique_ptr<Engine::Sprite>, 10> MakeDigits() {
    std::array<std::unique_ptr<Engine::Sprite>, 10> sprites;
    for (size_t i = 0; i < sprites.size(); ++i)
      sprites[i] = std::make_unique<Engine::Sprite>("digit" + std::to_string(i), std::make_shared<Engine::Texture>(2, 2), 100);
    return sprites;
  }
};

}  // namespace TestSupport
