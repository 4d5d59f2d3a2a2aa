// Closing the app: the focus loss saves the game, and the quit that follows saves again only
// when something changed in between.
#include "GameFixture.h"

namespace {

using TestSupport::GameTest;
using Engine::Preferences;

TEST_F(GameTest, ClosingTheWindowSavesTheGameOnceAndItResumesWhole) {
  Launch();
  ASSERT_TRUE(DropSlot(0));
  // Taken after the drop, so any save the drop itself made is not counted.
  const int before = save->SaveCount();
  scene->SendApplicationFocus(false);
  EXPECT_EQ(save->SaveCount(), before + 1);
  scene->SendApplicationQuit();
  EXPECT_EQ(save->SaveCount(), before + 1) << "the quit after the focus loss has nothing new to save";
  // Read before Kill, while the game is still running, to be compared with what the next launch
  // restores.
  const std::string board = BoardCells(), tray = TrayStrings(), stored = StoredGame();
  const int points = ScoreManager::CurrentScore();
  Kill();

  Launch();
  EXPECT_TRUE(save->Restored());
  EXPECT_EQ(BoardCells(), board);
  EXPECT_EQ(TrayStrings(), tray);
  EXPECT_EQ(ScoreManager::CurrentScore(), points);
  EXPECT_EQ(StoredGame(), stored);
}

// A changed score leads to a second save, and so does a regained focus alone, even with the score
// untouched. Only a quit with neither of them saves nothing.
TEST_F(GameTest, AQuitSavesAgainWhenTheGameChangedSinceTheFocusLoss) {
  struct Case {
    const char* what;
    bool regainFocus;  // a gain between: the player may have played on
    bool change;
    int extraSaves;
  };
  for (const Case& c : {Case{"unchanged", false, false, 0}, Case{"changed without focus", false, true, 1},
                        Case{"focus came back", true, false, 1}}) {
    SCOPED_TRACE(c.what);
    Launch();
    scene->SendApplicationFocus(false);
    if (c.regainFocus) scene->SendApplicationFocus(true);
    if (c.change) score->AddScore(7);
    // Taken after the focus loss has saved, so the difference counts the quit's own save.
    const int before = save->SaveCount();
    const int points = ScoreManager::CurrentScore();
    scene->SendApplicationQuit();
    EXPECT_EQ(save->SaveCount(), before + c.extraSaves);
    // Holds for the unchanged case too, where the focus loss already stored these points.
    EXPECT_EQ(Preferences::GetInt("CurrentScore"), points) << "the store holds the state the app quit with";
    Kill();
  }
}

}  // namespace
