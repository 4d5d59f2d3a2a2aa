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
  enum class From { Menu, Playing, Prompt };  // the menu's tap, else the settings menu's restart
  struct Case {
    const char* what;
    From from;
  };
  for (const Case c : {Case{"play again", From::Menu}, Case{"restart", From::Playing},
                       Case{"restart during the prompt", From::Prompt}}) {
    const bool fromGameOver = c.from == From::Menu;
    Start(",gs02,gf03,cc09,");
    score->AddScore(800);
    ASSERT_TRUE(manager->UseShields()) << c.what;
    ZUB::Saving::ZUBSave::SaveInt("ContinuesUsed", 2);
    profile->Data.cWinStreak = 3;
    const int played = ScoreManager::GamesPlayed();
    if (c.from == From::Playing) {
      Seconds(2);
    } else {
      EndGame();
      ASSERT_TRUE(RunUntil([this] { return PromptRuns(); }, 2)) << c.what;
      Seconds(0.5);  // the pop-up is up
      ASSERT_GT(gameOver->continuePuffer->transform().localScale().x, 0) << c.what;
    }
    if (fromGameOver) {
      Tap(prompt->pressNoThanksHitbox);
      ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 3)) << c.what;
    }
    const int streak = profile->Data.cWinStreak;
    ClearEvents();
    if (fromGameOver)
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
    if (fromGameOver) {
      EXPECT_EQ(profile->Data.cGameTime(), 0) << c.what;
      EXPECT_EQ(profile->Data.cWinStreak, streak) << c.what << ": a finished game keeps its streak";
    } else {
      EXPECT_EQ(profile->Data.cWinStreak, 0) << c.what << ": a restart breaks the streak";
    }
    // Nothing of the old game's end screen lives on in the new game: no prompt, no pop-up,
    // no countdown running out, no answer taken.
    const Engine::Transform& popUp = gameOver->continuePuffer->transform();
    EXPECT_FALSE(PromptRuns()) << c.what;
    if (c.from != From::Playing) {
      EXPECT_EQ(popUp.localScale().x, 0) << c.what;
    }
    Seconds(11);
    prompt->PressContinue();
    prompt->PressNoThanks();
    Frames(1);
    if (c.from != From::Playing) {
      EXPECT_EQ(popUp.localScale().x, 0) << c.what;
    }
    EXPECT_TRUE(EventsOf("cGameContinue").empty()) << c.what << ": " << EventsOf("cGameContinue").front();
    EXPECT_EQ(Count("cGameEnded"), 0) << c.what;
    EXPECT_FALSE(gameOver->IsOver) << c.what;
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
    ASSERT_TRUE(grid->BlocksClearing()) << c.what;
    double t = 0;
    int pickUps = 0;
    for (; grid->BlocksClearing() && t < 5; t += 2.0 / 60) {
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

TEST_F(NewGameCleanStartTest, TheTrayIsCheckedWhenItsHoldEnds) {
  Start(",gs02,");
  FillBoard();
  Seconds(0.5);
  gameOver->ManualRestart();
  ASSERT_TRUE(manager->TrayHeld());
  // A board full again behind the hold stands for a tray that fits nowhere once it is shown
  // (filled at once, the cells end the sweep too).
  for (int x = 0; x < grid->Width(); ++x)
    for (int y = 0; y < grid->Height(); ++y) grid->SetIndexActive({x, y}, true);
  ASSERT_FALSE(gameOver->IsOver);
  Frames(2);
  EXPECT_FALSE(manager->TrayHeld());
  for (size_t i = 0; i < manager->pieces.size(); ++i) EXPECT_TRUE(manager->pieces[i]->IsUnusable()) << "slot " << i;
  EXPECT_TRUE(gameOver->IsOver) << "the tray check ends the game";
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
    }
    // From the new game's start on, not even for one frame.
    shown.clear();
    if (c.fromGameOver)
      Tap(gameOver->gameOverHitbox);
    else
      gameOver->ManualRestart();
    EXPECT_EQ(score->DisplayedCurrentScore(), 0) << c.what;
    EXPECT_EQ(score->ScoreText(), ".0.") << c.what;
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
