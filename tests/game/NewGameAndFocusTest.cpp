// A new game's first tray, a drag interrupted by the app losing focus, the first press.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

using TestSupport::ShippedGameTest;
using V = Engine::Vector2Int;

class NewGameTest : public ShippedGameTest {};

TEST_F(NewGameTest, FirstTrayOfANewGameCarriesNoShieldsWhateverTheLastScore) {
  struct Case {
    const char* what;
    bool restart;  // play again from the game-over screen; else start-up after a finished game
  };
  for (const Case c : {Case{"start-up after a finished game", false}, Case{"tap to play again", true}}) {
    Preferences::DeleteAll();
    Launch(",gs02,gf03,");
    score->AddScore(800);
    ASSERT_TRUE(manager->UseShields()) << c.what << ": shields are handed out at this score";
    gameOver->StartGameOver(ScoreManager::CurrentScore(), 0, ScoreManager::BestScore(), 0);
    save->SaveState();
    if (!c.restart) Launch(",gs02,gf03,");
    // The tap on the game-over screen, once its menu is up.
    for (int i = 0; c.restart && i < 600 && !gameOver->MenuShowing(); ++i) Frames(1);
    if (c.restart) pointer.Press({0, 0});
    pointer.Idle(40);
    EXPECT_FALSE(gameOver->IsOver) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), 0) << c.what;
    EXPECT_EQ(ScoreManager::BestScore(), 800) << c.what;
    EXPECT_EQ(TrayShields(), 0) << c.what << ": " << Tray();
  }
}

TEST_F(NewGameTest, LosingFocusWhileHoldingAPieceCancelsTheDrag) {
  Launch();
  const std::string board = BoardCells(), tray = Tray();
  const std::optional<V> cell = FirstFit(0);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(pointer.PickAndHoldOver(*manager, 0, *cell));
  ASSERT_TRUE(manager->ValidGridPlacement());
  scene->SendApplicationFocus(false);
  EXPECT_FALSE(manager->InSelection());
  EXPECT_EQ(grid->PotentialMask().Count(), 0);
  // The release may come while the app is in the background: it drops nothing.
  pointer.Release();
  pointer.Idle(30);
  EXPECT_EQ(BoardCells(), board);
  EXPECT_EQ(Tray(), tray);
  EXPECT_EQ(ScoreManager::CurrentScore(), 0);
  EXPECT_EQ(manager->pieces[0]->transform().localPosition(), Engine::Vector3(manager->pieces[0]->initialPosition))
      << "the piece flew back";
  // Back in the app, a press on another slot picks that slot.
  scene->SendApplicationFocus(true);
  pointer.Press(SlotPosition(1));
  EXPECT_EQ(manager->Selection(), manager->pieces[1]);
  pointer.Release();
  pointer.Idle(30);
  EXPECT_EQ(BoardCells(), board);
  EXPECT_EQ(Tray(), tray);
}

TEST_F(NewGameTest, FirstInteractionMarkerIsReadOncePerLaunch) {
  // The desktop save store keeps the marker in the preferences; removing it there stands for
  // a store that lost it.
  const std::string marker = "AnalyticsOneTime_cFirstGameInteraction";
  auto sent = [this] { return TestSupport::CountOf(Events(), "cFirstGameInteraction"); };
  Launch();
  pointer.Press(SlotPosition(0));
  pointer.Release();
  EXPECT_EQ(sent(), 1);
  ASSERT_TRUE(Preferences::HasKey(marker));
  // Later presses of this launch do not go back to the store for it.
  Preferences::DeleteKey(marker);
  pointer.Idle(30);
  pointer.Press(SlotPosition(1));
  pointer.Release();
  EXPECT_EQ(sent(), 1);
  // A new launch reads the store again: with the marker gone, its first press sends anew.
  Launch();
  pointer.Press(SlotPosition(0));
  pointer.Release();
  EXPECT_EQ(sent(), 2);
  EXPECT_TRUE(Preferences::HasKey(marker));
}

}  // namespace
