// The end of a game: which test tags offer a continue, the continue taken through the prompt
// and the rewarded ad (its reward, its late reward, every way its show can fail), the end of
// the game with its events and its interstitial wait, quitting while the ad is awaited, and
// the menu's tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameOverFixture.h"
#include "game/StateSaveManager.h"

namespace {

using TestSupport::GameOverTest;

// Nine characters with only the fifth set: the string every tray piece reports after a continue
// that deals single cells.
constexpr const char* kSingleCell = "000010000";

TEST_F(GameOverTest, WhichTagsOfferAContinue) {
  struct Case {
    const char* tag;
    bool ready;
    int continuesUsed;
    bool offered;
  };
  // The rows separate the causes: ",cc01," and ",cc11," stop offering after one continue, ",cc09,"
  // and ",cc19," still offer after 4 and 7, and a rewarded ad that is not loaded rules the offer
  // out under either kind of tag.
  const std::vector<Case> cases = {
      {",cc01,", true, 0, true},   {",cc01,", true, 1, false},  {",cc01,", false, 0, false},
      {",cc11,", true, 0, true},   {",cc11,", true, 1, false},  {",cc09,", true, 0, true},
      {",cc09,", true, 4, true},   {",cc19,", true, 7, true},   {",cc19,", false, 0, false},
      {",cc00,", true, 0, false},  {",cc30,", true, 0, false},  {",gs02,", true, 0, false},
      {"", true, 0, false},        {",cc2,", true, 0, true},
  };
  for (const Case& c : cases) {
    Start(std::string(",gs02,") + c.tag, c.ready);
    // Set after Start, because a fresh launch wipes the preferences and saves the count as 0.
    ZUB::Saving::ZUBSave::SaveInt("ContinuesUsed", c.continuesUsed);
    EXPECT_EQ(gameOver->CanContinue(), c.offered) << c.tag << " ready " << c.ready << " used " << c.continuesUsed;
    EndGame();
    Seconds(1);
    EXPECT_EQ(PromptRuns(), c.offered) << c.tag;
    EXPECT_EQ(Count("cGameContinueOption"), c.offered ? 1 : 0) << c.tag;
  }
}

// The reward must fill the tray as the tag promises, count one continue and leave the game running
// without an end event. The second half relaunches to prove that the new tray was saved.
TEST_F(GameOverTest, ARewardGivesTheContinueTrayByTagAndSavesIt) {
  struct Case {
    const char* tag;
    bool bestShapes;
  };
  for (const Case c : {Case{",cc01,", false}, Case{",cc09,", false}, Case{",cc11,", true}, Case{",cc19,", true}}) {
    Start(std::string(",gs02,") + c.tag);
    std::vector<std::string> ranked;
    for (const BlockPieceData& piece : manager->GetOptimalPieces()) ranked.push_back(piece.ToString());
    // ranked[i] has no bounds check, so a ranking too short for a tray of three must stop the test
    // here.
    ASSERT_GE(ranked.size(), 3u);
    EndAndAccept();
    EXPECT_EQ(RewardedShows(), 1) << c.tag;
    WatchToTheEnd();
    ASSERT_FALSE(gameOver->IsOver) << c.tag;
    EXPECT_EQ(ContinuesUsed(), 1) << c.tag;
    for (size_t i = 0; i < manager->pieces.size(); ++i)
      EXPECT_EQ(manager->pieces[i]->GetPieceString(), c.bestShapes ? ranked[i] : kSingleCell) << c.tag << " slot " << i;
    EXPECT_EQ(Count("cGameEnded"), 0) << c.tag;

    // A crash now resumes the continue's tray, not the finished game.
    const std::string tray = TrayStrings();
    // Kill and Launch are called directly, since Start without relaunch would delete the saved
    // state that this half is about.
    Kill();
    Launch(std::string(",gs02,") + c.tag);
    EXPECT_TRUE(save->Restored()) << c.tag;
    EXPECT_EQ(TrayStrings(), tray) << c.tag;
    EXPECT_EQ(ContinuesUsed(), 1) << c.tag;
  }
}

// The close does not settle the outcome at once: the game waits a little for a reward that arrives
// after it. At 60 frames a second 0.05 s is 3 frames, inside the tenth of a second, and 0.3 s is
// 18 frames, outside it.
TEST_F(GameOverTest, ARewardCountsUpToATenthOfASecondAfterTheClose) {
  struct Case {
    const char* what;
    double rewardAfterClose;  // < 0: before the close; > 99: never
    bool continued;
  };
  const std::vector<Case> cases = {
      {"reward before the close", -1, true},
      {"reward 0.05 s after the close", 0.05, true},
      {"reward 0.3 s after the close", 0.3, false},
      {"no reward", 100, false},
  };
  for (const Case& c : cases) {
    Start(",gs02,cc01,");
    EndAndAccept();
    AdShown();
    if (c.rewardAfterClose < 0) AdReward();
    AdClosed();
    // The two marker values raise nothing here: -1 was rewarded before the close, and 100 stands
    // for no reward. In the 0.3 s case the reward is still raised, to show that it no longer
    // undoes the end.
    if (c.rewardAfterClose >= 0 && c.rewardAfterClose < 99) {
      Seconds(c.rewardAfterClose);
      AdReward();
    }
    Seconds(1);
    EXPECT_EQ(!gameOver->IsOver, c.continued) << c.what;
    EXPECT_EQ(ContinuesUsed(), c.continued ? 1 : 0) << c.what;
    EXPECT_EQ(Count("cGameEnded"), c.continued ? 0 : 1) << c.what;
  }
}

// Whatever stops the ad, the result is the same: one end event, no continue counted and the menu
// up. The cases are picked by index, so the order of the table and the branches on `i` must stay
// in step.
TEST_F(GameOverTest, AShowThatCannotHappenEndsTheGameAsAContinueNotGranted) {
  struct Case {
    const char* what;
    double endsBy;  // seconds after the acceptance
  };
  // Each case's set-up, applied after the acceptance where the ad should show.
  const std::vector<Case> cases = {
      {"the show is refused", 0.1},
      {"the show fails", 0.2},
      {"a blocker placeholder", 0.5},
      {"no answer at all", GameOverManager::kRewardedAnswerSeconds + 0.5},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Start(",gs02,cc01,");
    // EndAndAccept cannot serve here: it asserts that the ad is awaited after the tap, while a
    // refused show may already have ended the wait.
    if (i == 0) {
      EndGame();
      ASSERT_TRUE(RunUntil([this] { return PromptRuns(); }, 2));
      ads.mediation->LoadFailed(AdFormat::Rewarded, kRewarded);  // gone before the tap
      Tap(prompt->pressContinueHitbox);
    } else {
      EndAndAccept();
    }
    if (i == 1) ads.mediation->DisplayFailed(AdFormat::Rewarded, kRewarded);
    if (i == 2) {
      // The placeholder reports shown, rewarded and closed just like a paying ad; its network
      // details are what differs. The reward must be ignored because of them, so the count stays
      // 0.
      const auto blocker = TestDoubles::RecordingAdMediation::Info(AdFormat::Rewarded, kRewarded, "ZUBCustomAds", "blocker");
      ads.mediation->Displayed(AdFormat::Rewarded, kRewarded, blocker);
      ads.mediation->RewardReceived(kRewarded, {"continue", 1}, blocker);
      ads.mediation->Hidden(AdFormat::Rewarded, kRewarded, blocker);
    }
    // The ad helper's own watchdog stopped (as at a focus loss): only the game's bound is left.
    if (i == 3) helper->HandleOnApplicationFocusFalse();
    if (i == 3) {
      Seconds(GameOverManager::kRewardedAnswerSeconds - 1);
      EXPECT_TRUE(gameOver->AwaitingContinue()) << c.what << ": still waiting within the bound";
    }
    ASSERT_TRUE(RunUntil([this] { return Count("cGameEnded") == 1; }, c.endsBy + 2)) << c.what;
    EXPECT_FALSE(gameOver->AwaitingContinue()) << c.what;
    EXPECT_TRUE(gameOver->IsOver) << c.what;
    EXPECT_EQ(ContinuesUsed(), 0) << c.what;
    EXPECT_TRUE(RunUntil([this] { return MenuUp(); }, 2)) << c.what << ": the menu follows";
    if (i == 3) {
      EXPECT_GE(log.ProblemsMentioning("gave no answer"), 1) << c.what;
    }
  }
}

TEST_F(GameOverTest, AfterAContinueTheNextGameOverIsNotASecondFinishedGame) {
  Start(",gs02,cc09,");
  EndAndAccept();
  WatchToTheEnd();
  ASSERT_FALSE(gameOver->IsOver);
  EXPECT_EQ(profile->Data.cLTGamesWon, 1);

  EndGame();
  ASSERT_TRUE(RunUntil([this] { return PromptRuns(); }, 2)) << ",cc09, offers a continue every time";
  Tap(prompt->pressNoThanksHitbox);
  ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 3));
  EXPECT_EQ(profile->Data.cLTGamesWon, 1) << "reported once per game";
  // The events were last cleared in Start, so these counts span both game overs: the end is
  // reported once, after the declined prompt, and marked as a game that had a continue.
  EXPECT_EQ(Count("cGameWon"), 1);
  EXPECT_EQ(Count("cGameEnded"), 1);
  EXPECT_EQ(Count("cGameEndedDidContinue"), 1);
  EXPECT_EQ(ContinuesUsed(), 1);
}

TEST_F(GameOverTest, TheMenuWaitsForTheEndOfGameInterstitialAtMostFortyFiveSeconds) {
  struct Case {
    const char* what;
    double closedAfter;  // seconds after the show; < 0: never closed
    double menuBy;
  };
  const std::vector<Case> cases = {
      {"closed after 3 s", 3, 3.2 + 0.5},
      {"never closed", -1, GameOverManager::kInterstitialWaitSeconds + 0.5},
  };
  for (const Case& c : cases) {
    // Five finished games pass the gate for interstitials, which opens above 4, and with neither a
    // continue tag nor a rewarded ad no prompt comes before the interstitial.
    Start(",gs02,", /*rewardedReady=*/false, /*gamesWon=*/5);
    EndGame();
    ASSERT_TRUE(RunUntil([this] { return ShowsOf(kGameWon) == 1; }, 3)) << c.what;
    ads.mediation->Displayed(AdFormat::Interstitial, kGameWon);
    ASSERT_TRUE(profile->gameWonFullShowing());
    double t = 0;
    for (; !MenuUp() && t < 60; t += 1.0 / 60) {
      // Sums of 1/60 need not equal 3 exactly, so the close is raised on the frame nearest to it.
      // The window is one frame wide, which keeps it from being raised twice.
      if (c.closedAfter >= 0 && std::abs(t - c.closedAfter) < 0.5 / 60) ads.mediation->Hidden(AdFormat::Interstitial, kGameWon);
      Frames(1);
    }
    EXPECT_TRUE(MenuUp()) << c.what;
    EXPECT_GT(t, c.closedAfter >= 0 ? c.closedAfter : GameOverManager::kInterstitialWaitSeconds - 1) << c.what;
    EXPECT_LT(t, c.menuBy) << c.what;
  }
}

// The skip is used up by a single new game: the tap on the menu starts one without an
// interstitial, and the restart after it shows one.
TEST_F(GameOverTest, AnEndOfGameInterstitialSkipsTheNextNewGamesOne) {
  Start(",gs02,", false, 5);
  EndGame();
  ASSERT_TRUE(RunUntil([this] { return ShowsOf(kGameWon) == 1; }, 3));
  ads.mediation->Displayed(AdFormat::Interstitial, kGameWon);
  ads.mediation->Hidden(AdFormat::Interstitial, kGameWon);
  ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 3));
  Tap(gameOver->gameOverHitbox);
  ASSERT_FALSE(gameOver->IsOver);
  EXPECT_EQ(ShowsOf(kNewGame), 0) << "right after the end-of-game one";

  gameOver->ManualRestart();
  EXPECT_EQ(ShowsOf(kNewGame), 1) << "the game after it may show one";
}

TEST_F(GameOverTest, QuittingWhileTheAdIsAwaitedEndsTheGame) {
  struct Case {
    const char* tag;
    bool continuedBefore;
  };
  // The second row needs a tag that offers again after a continue, as ",cc09," does; ",cc01,"
  // would give no second prompt to accept.
  for (const Case c : {Case{",gs02,cc01,", false}, Case{",gs02,cc09,", true}}) {
    Start(c.tag);
    if (c.continuedBefore) {
      EndAndAccept();
      WatchToTheEnd();
      ASSERT_FALSE(gameOver->IsOver);
    }
    EndAndAccept();
    AdShown();
    // Clears what the earlier steps sent, so that the counts below are those of the quit alone. An
    // accepted ad that has not paid yet is no continue: the first row expects 0.
    ClearEvents();
    scene->SendApplicationQuit();
    EXPECT_EQ(Count("cGameEnded"), 1) << c.tag;
    EXPECT_EQ(Count("cGameEndedByQuit"), 1) << c.tag;
    EXPECT_EQ(Count("cGameEndedDidContinue"), c.continuedBefore ? 1 : 0) << c.tag;
  }
}

TEST_F(GameOverTest, TheTapThatStartsANewGameCountsOnlyOnceTheMenuShows) {
  Start(",gs02,");
  const int played = ScoreManager::GamesPlayed();
  EndGame();
  // The menu is checked before each tap, so a tap starts only while it is still down. The loop
  // also ends after 5 s, which is why MenuUp is asserted after it.
  for (double t = 0; !MenuUp() && t < 5; t += 1.0 / 60) {
    // A player tapping away at the end screen before the menu is up.
    Tap(gameOver->gameOverHitbox);
    ASSERT_TRUE(gameOver->IsOver) << "a tap at " << t << " s skipped the end screen";
  }
  ASSERT_TRUE(MenuUp());
  EXPECT_EQ(ScoreManager::GamesPlayed(), played);
  EXPECT_EQ(Preferences::GetInt("IsGameOver"), 1);
  // Off the menu's tap area nothing happens either.
  pointer.Press({0, 6});
  pointer.Release();
  EXPECT_TRUE(gameOver->IsOver);
  Tap(gameOver->gameOverHitbox);
  EXPECT_FALSE(gameOver->IsOver);
  EXPECT_FALSE(MenuUp());
  EXPECT_EQ(ScoreManager::GamesPlayed(), played + 1);
  EXPECT_EQ(Preferences::GetInt("IsGameOver"), 0);
}

TEST_F(GameOverTest, TheFirstPanelShowsTheResultAndTheBadgesForAnEqualledBestAboveZero) {
  Start(",gs02,");
  auto& scoreBadge = scene->CreateGameObject("Best Score").AddComponent<Engine::SpriteRenderer>();
  auto& matchBadge = scene->CreateGameObject("Best Matches").AddComponent<Engine::SpriteRenderer>();
  gameOver->newBestScoreSR = &scoreBadge;
  gameOver->newBestMatchesSR = &matchBadge;
  struct Case {
    int score, matches, best, bestMatches;
    bool scoreBadge, matchBadge;
  };
  // A best of nothing (a game without points or lines, as a first game can be) earns no badge.
  for (const Case c : {Case{120, 3, 120, 4, true, false}, Case{119, 4, 120, 4, false, true},
                       Case{0, 0, 0, 0, false, false}, Case{7, 0, 7, 0, true, false}}) {
    gameOver->HideGameOver();
    // In the first case 120 against a best of 120 earns the score badge, while 3 matches against 4
    // earn none. 7 against 7 earns one too, but 0 against 0 does not.
    gameOver->StartGameOver(c.score, c.matches, c.best, c.bestMatches);
    EXPECT_EQ(scoreBadge.enabled(), c.scoreBadge) << c.score << " vs " << c.best;
    EXPECT_EQ(matchBadge.enabled(), c.matchBadge) << c.matches << " vs " << c.bestMatches;
  }
  Seconds(gameOver->displayInitialDuration + 0.05);
  EXPECT_FLOAT_EQ(gameOver->initialGameOverTransform->localScale().x, gameOver->maxInitialSize);
  EXPECT_FLOAT_EQ(gameOver->gameOverBGSR->color.a, 0.6f);
  EXPECT_TRUE(gameOver->gameOverBGSR->enabled());
}

}  // namespace
