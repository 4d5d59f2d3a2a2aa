// Every new game starts clean: the play-again tap and the settings menu's restart reset what a
// game owns and save it, a spent continue never carries over, the new tray waits for the old
// board to run off the screen, and the score shows 0 at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameOverFixture.h"

namespace {

using TestSupport::GameOverTest;

class NewGameCleanStartTest : public GameOverTest {
 protected:
  // Every cell but the bottom row's first one.
  void FillBoard() {
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (x != 0 || y != 0) grid->SetIndexActive({x, y}, true);
  }
  bool AnySlotShown() const {
    return std::any_of(manager->pieces.begin(), manager->pieces.end(), [](BlockPiece* p) {
      return p->gameObject().activeInHierarchy() && p->transform().localScale().x > 0;
    });
  }
};

TEST_F(NewGameCleanStartTest, PlayAgainAndRestartResetTheGameBeforeDealingAndSaveIt) {
  struct Case {
    const char* what;
    bool fromGameOver;  // the tap on the menu; else the settings menu's restart while playing
  };
  for (const Case c : {Case{"play again", true}, Case{"restart", false}}) {
    Start(",gs02,gf03,cc09,");
    score->AddScore(800);
    ASSERT_TRUE(manager->UseShields()) << c.what;
    ZUB::Saving::ZUBSave::SaveInt("ContinuesUsed", 2);
    profile->Data.cWinStreak = 3;
    const int played = ScoreManager::GamesPlayed();
    if (c.fromGameOver) {
      EndGame();
      ASSERT_TRUE(RunUntil([this] { return PromptRuns(); }, 2)) << c.what;
      Tap(prompt->pressNoThanksHitbox);
      ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 3)) << c.what;
    } else {
      Seconds(2);
    }
    const int streak = profile->Data.cWinStreak;
    ClearEvents();
    if (c.fromGameOver)
      Tap(gameOver->gameOverHitbox);
    else
      gameOver->ManualRestart();

    EXPECT_FALSE(gameOver->IsOver) << c.what;
    EXPECT_EQ(Preferences::GetInt("IsGameOver"), 0) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), 0) << c.what;
    EXPECT_EQ(TrayShields(), 0) << c.what << ": the tray is dealt after the score reset: " << Tray();
    EXPECT_EQ(ContinuesUsed(), 0) << c.what;
    EXPECT_EQ(ScoreManager::GamesPlayed(), played + 1) << c.what;
    EXPECT_EQ(Count("cGameStarted"), 1) << c.what;
    EXPECT_EQ(grid->ActiveMask().Count(), 0) << c.what;
    if (c.fromGameOver) {
      EXPECT_EQ(profile->Data.cGameTime(), 0) << c.what;
      EXPECT_EQ(profile->Data.cWinStreak, streak) << c.what << ": a finished game keeps its streak";
    } else {
      EXPECT_EQ(profile->Data.cWinStreak, 0) << c.what << ": a restart breaks the streak";
    }
    // Saved as it stands: a kill now resumes the new game.
    const std::string stored = StoredGame();
    Kill();
    Launch(",gs02,gf03,cc09,");
    EXPECT_TRUE(save->Restored()) << c.what;
    EXPECT_EQ(StoredGame(), stored) << c.what;
  }
}

TEST_F(NewGameCleanStartTest, AGameStartedAtLaunchAfterQuittingOnTheEndScreenHasItsContinue) {
  Start(",gs02,cc01,");
  EndAndAccept();
  WatchToTheEnd();
  ASSERT_EQ(ContinuesUsed(), 1);
  EndGame();
  ASSERT_FALSE(gameOver->CanContinue()) << "one continue per game";
  ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 4));
  Quit();

  Start(",gs02,cc01,", true, 0, /*relaunch=*/true);
  EXPECT_FALSE(save->Restored()) << "the last game had ended";
  EXPECT_EQ(ContinuesUsed(), 0);
  EXPECT_TRUE(gameOver->CanContinue());
}

TEST_F(NewGameCleanStartTest, TheNewTrayWaitsForTheOldBoardToRunOff) {
  struct Case {
    const char* what;
    bool fromGameOver;
  };
  for (const Case c : {Case{"play again", true}, Case{"restart", false}}) {
    Start(",gs02,");
    FillBoard();
    Seconds(0.5);
    if (c.fromGameOver) {
      EndGame();
      ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 4)) << c.what;
      Tap(gameOver->gameOverHitbox);
    } else {
      gameOver->ManualRestart();
    }
    ASSERT_TRUE(grid->ResetSweepRunning()) << c.what;
    double t = 0;
    int pickUps = 0;
    for (; grid->ResetSweepRunning() && t < 5; t += 2.0 / 60) {
      EXPECT_FALSE(AnySlotShown()) << c.what << " at " << t << " s";
      pointer.Press(SlotPosition(t < 0.5 ? 0 : 1));
      pickUps += manager->Selection() != nullptr;
      pointer.Release();
    }
    EXPECT_EQ(pickUps, 0) << c.what;
    // The last block starts running off after 0.3 s + 0.89 s on the 9×9 board.
    EXPECT_GT(t, 1.19) << c.what;
    EXPECT_LT(t, 3) << c.what;
    Frames(2);  // the release, then the grow-in's first step
    EXPECT_FALSE(manager->TrayHeld()) << c.what;
    EXPECT_TRUE(AnySlotShown()) << c.what << ": the tray grows in";
    EXPECT_LT(manager->pieces[0]->transform().localScale().x, 1) << c.what << ": growing, not there at once";
    Seconds(1);
    pointer.Press(SlotPosition(0));
    EXPECT_EQ(manager->Selection(), manager->pieces[0]) << c.what;
    pointer.Release();
    Seconds(1);
  }
}

TEST_F(NewGameCleanStartTest, TheScoreShowsZeroAtOnceAndNeverTheLastGamesScore) {
  struct Case {
    const char* what;
    bool fromGameOver;
  };
  for (const Case c : {Case{"play again", true}, Case{"restart", false}}) {
    Start(",gs02,");
    std::vector<std::string> shown;
    score->currentScoreDisplay = [&shown](const std::string& text) { shown.push_back(text); };
    score->AddScore(991);
    Seconds(1);
    ASSERT_EQ(score->DisplayedCurrentScore(), 991) << c.what;
    if (c.fromGameOver) {
      EndGame();
      ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 4)) << c.what;
      Tap(gameOver->gameOverHitbox);
    } else {
      gameOver->ManualRestart();
    }
    EXPECT_EQ(score->DisplayedCurrentScore(), 0) << c.what;
    EXPECT_EQ(score->ScoreText(), ".0.") << c.what;
    shown.clear();
    Seconds(0.1);
    score->AddScore(4);
    Seconds(1);
    ASSERT_FALSE(shown.empty()) << c.what;
    for (const std::string& text : shown)
      EXPECT_TRUE(text == ".0." || text == ".1." || text == ".2." || text == ".3." || text == ".4.") << c.what << ": " << text;
    EXPECT_EQ(shown.back(), ".4.") << c.what;
  }
}

}  // namespace
