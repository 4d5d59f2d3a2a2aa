// Saving and resuming the game: the stored forms of board and tray, the restore rules, and
// what happens to saved data that does not fit.
#include "GameFixture.h"

namespace {

using TestSupport::GameTest;
using Engine::Preferences;

TEST_F(GameTest, NineByNineBoardStringsWithShields) {
  Launch(",gs02,");
  grid->SetIndexActive(V{5, 2}, true);
  grid->SetIndexShields(V{5, 2}, 2);
  grid->SetIndexActive(V{0, 0}, true);
  grid->SetIndexActive(V{3, 8}, true);
  grid->SaveGridState();
  const std::string a = Preferences::GetString("GridA"), b = Preferences::GetString("GridB");
  const std::string shields = Preferences::GetString("GridShieldsA");
  // Cells are stored in the order x * 9 + y. GridA takes the first half of the columns, rounded
  // down (4 x 9 = 36 cells), and GridB the other 45, so (5,2) is cell 47 and character 11 of
  // GridB. Shields are not split: GridShieldsA holds all 81 digits.
  ASSERT_EQ(a.size(), 36u);
  ASSERT_EQ(b.size(), 45u);
  ASSERT_EQ(shields.size(), 81u);
  EXPECT_EQ(Preferences::TypeOf("GridShieldsB"), Preferences::Type::String);
  // A missing key would give back the default "x", so this tells a stored empty string from no
  // string.
  EXPECT_EQ(Preferences::GetString("GridShieldsB", "x"), "");
  EXPECT_EQ(b[5 * 9 + 2 - 36], '1');
  EXPECT_EQ(shields[5 * 9 + 2], '2');
  EXPECT_EQ(a[0], '1');
  EXPECT_EQ(a[3 * 9 + 8], '1');
  EXPECT_EQ(std::count(a.begin(), a.end(), '1') + std::count(b.begin(), b.end(), '1'), 3);
  EXPECT_EQ(std::count(shields.begin(), shields.end(), '0'), 80);
}

TEST_F(GameTest, EightByEightSplitsTheBoardInHalves) {
  Launch(",gs01,");
  // Cell 4 x 8 + 0 = 32 is the first one past GridA.
  grid->SetIndexActive(V{4, 0}, true);
  grid->SaveGridState();
  EXPECT_EQ(Preferences::GetString("GridA"), std::string(32, '0'));
  EXPECT_EQ(Preferences::GetString("GridB"), "1" + std::string(31, '0'));
  EXPECT_EQ(Preferences::GetString("GridShieldsA").size(), 64u);
}

TEST_F(GameTest, ShieldCountsAboveNineAreWrittenAsOneDigit) {
  Launch(",gs02,");
  grid->SetIndexActive(V{0, 0}, true);
  // One character per cell is what lets a cell be found by its index. Writing 12 as two digits
  // would push all later cells along by one, so counts above 9 are stored as 9.
  grid->SetIndexShields(V{0, 0}, 12);
  grid->SetIndexActive(V{0, 1}, true);
  grid->SetIndexShields(V{0, 1}, 3);
  manager->pieces[0]->heldBlocks[4]->SetShields(10, false);
  save->SaveState();
  const std::string shields = Preferences::GetString("GridShieldsA");
  ASSERT_EQ(shields.size(), 81u);  // not one character longer
  EXPECT_EQ(shields.substr(0, 3), "930");
  const std::string tray = Preferences::GetString("Piece0Shields");
  ASSERT_EQ(tray.size(), 9u);
  EXPECT_EQ(tray[4], '9');
}

TEST_F(GameTest, UsedSlotStoresBangAndStillItsShields) {
  Launch();
  manager->pieces[1]->SetUsed(true);
  manager->SaveCurrentPieces();
  EXPECT_EQ(Preferences::GetString("Piece1"), "!");
  EXPECT_EQ(Preferences::TypeOf("Piece1Shields"), Preferences::Type::String);
  EXPECT_EQ(Preferences::GetString("Piece1Shields").size(), 9u);
  EXPECT_EQ(Preferences::GetString("Piece0"), manager->pieces[0]->GetPieceString());
}

TEST_F(GameTest, ResumeRestoresBoardTrayScoreAndStatistics) {
  Launch();
  EXPECT_FALSE(save->Restored());
  EXPECT_EQ(ScoreManager::GamesPlayed(), 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DropSlot(i % 3));
  // Without this the tray's shield text could be all zeros, and shields lost on resume would go
  // unnoticed.
  manager->pieces[0]->heldBlocks[0]->SetShields(4, false);  // shields on a tray cell
  save->SaveState();
  const std::string board = BoardCells(), tray = TrayStrings(), stored = StoredGame();
  const std::string trayShields = Preferences::GetString("Piece0Shields");
  const int points = ScoreManager::CurrentScore(), total = score->TotalScore();
  ASSERT_GT(points, 0);
  Quit();

  Launch();
  EXPECT_TRUE(save->Restored());
  EXPECT_EQ(BoardCells(), board);
  EXPECT_EQ(TrayStrings(), tray);
  EXPECT_EQ(manager->pieces[0]->GetShieldString(), trayShields);
  EXPECT_EQ(ScoreManager::CurrentScore(), points);
  EXPECT_EQ(ScoreManager::CurrentPiecesPlaced(), 3);
  EXPECT_EQ(score->TotalScore(), total);
  EXPECT_EQ(ScoreManager::GamesPlayed(), 1);  // a resumed game is not a new one
  // Writing back what was just loaded catches a value that is read one way and written another.
  save->SaveState();
  EXPECT_EQ(StoredGame(), stored);  // loading and saving again changes nothing
}

TEST_F(GameTest, BoardShieldsComeBack) {
  Launch();
  // The drop gives the game points; at score 0 the board would not be restored.
  ASSERT_TRUE(DropSlot(0));
  grid->SetIndexActive(V{5, 2}, true);
  grid->SetIndexShields(V{5, 2}, 2);
  save->SaveState();
  Kill();
  Launch();
  EXPECT_TRUE(grid->GetGridBlockAt(5, 2)->IsActive());
  EXPECT_EQ(grid->GetGridBlockAt(5, 2)->Shields(), 2);
}

TEST_F(GameTest, ScoreZeroGameRestoresTheTrayButNotTheBoard) {
  Launch();
  const std::string tray = TrayStrings();
  grid->SetIndexActive(V{1, 1}, true);  // a block without points (cannot happen in play)
  save->SaveState();
  // Shows that the block did reach storage, so the empty board after loading comes from the score
  // and not from a lost save.
  ASSERT_NE(Preferences::GetString("GridA").find('1'), std::string::npos);
  ASSERT_EQ(Preferences::GetInt("CurrentScore", -1), 0);
  Kill();
  Launch();
  EXPECT_EQ(BoardCells(), std::string(81, '0'));
  EXPECT_EQ(TrayStrings(), tray);
  EXPECT_EQ(ScoreManager::GamesPlayed(), 1);
}

TEST_F(GameTest, GameThatEndedOnItsGameOverScreenIsNotRestored) {
  Launch();
  ASSERT_TRUE(DropSlot(0));
  save->SaveState();
  // The flag is stored at once, and the next launch then treats the saved game as finished. The
  // new game sets it back to 0; left at 1, it would make the following launch discard that game
  // too.
  gameOver->StartGameOver(ScoreManager::CurrentScore(), 0, 0, 0);
  ASSERT_EQ(Preferences::GetInt("IsGameOver"), 1);
  const int best = ScoreManager::BestScore();
  Quit();
  Launch();
  EXPECT_FALSE(save->Restored());
  EXPECT_EQ(BoardCells(), std::string(81, '0'));
  EXPECT_EQ(ScoreManager::CurrentScore(), 0);
  EXPECT_EQ(ScoreManager::GamesPlayed(), 2);
  EXPECT_EQ(ScoreManager::BestScore(), best);
  EXPECT_EQ(Preferences::GetInt("IsGameOver"), 0);
}

TEST_F(GameTest, MissingLaterSlotDrawsAWholeNewTrayOnTheRestoredBoard) {
  Launch();
  ASSERT_TRUE(DropSlot(0));
  const std::string board = BoardCells();
  // No SaveState is needed before this, since the drop itself stored the game. Slot 0 had been
  // used, so finding all slots unused afterwards shows that the whole tray was redrawn, not just
  // the missing slot.
  Preferences::DeleteKey("Piece2");
  Kill();
  Launch();
  EXPECT_TRUE(save->Restored());
  EXPECT_EQ(BoardCells(), board);
  for (BlockPiece* p : manager->pieces) EXPECT_FALSE(p->IsUsed());
  EXPECT_TRUE(Preferences::HasKey("Piece2"));  // the new tray was saved
}

TEST_F(GameTest, RestoredTrayThatFitsNowhereEndsTheGameWhileLoading) {
  Launch();
  ASSERT_TRUE(DropSlot(0));
  // A board with one hole and a tray of 3x3 squares.
  std::string flags(81, '1');
  // Cell 40 = 4 x 9 + 4 is the centre, and one hole cannot take a 3x3 square. The drop above
  // matters too: with a score of 0 the stored board would be ignored.
  flags[40] = '0';
  Preferences::SetString("GridA", flags.substr(0, 36));
  Preferences::SetString("GridB", flags.substr(36));
  for (int i = 0; i < 3; ++i) Preferences::SetString("Piece" + std::to_string(i), "111111111");
  Kill();
  Launch();
  EXPECT_TRUE(gameOver->IsOver);
  EXPECT_EQ(Preferences::GetInt("IsGameOver"), 1);
}

TEST_F(GameTest, SavedGameThatDoesNotFitStartsANewGameAndKeepsStatistics) {
  // Each row damages the stored game in one way and names part of the warning expected for it.
  struct Case {
    const char* what;
    void (*damage)();
    const char* warning;
  };
  // 32 + 32 = 64 cells and 36 + 4 = 40 cells both miss the board's 81. A piece needs nine
  // characters, and numbers stored in place of text are refused for their type.
  const Case cases[] = {
      {"board saved under 8x8", [] {
         Preferences::SetString("GridA", std::string(32, '0'));
         Preferences::SetString("GridB", std::string(32, '0'));
       }, "cells, the board has 81"},
      {"flags cut short", [] { Preferences::SetString("GridB", "0101"); }, "the board has 81"},
      {"flags of another type", [] { Preferences::SetInt("GridA", 7); }, "not a string"},
      {"piece of seven characters", [] { Preferences::SetString("Piece1", "1101101"); }, "not a piece"},
      {"piece as a float", [] { Preferences::SetFloat("Piece1", 1.5f); }, "not a string"},
  };
  for (const Case& c : cases) {
    // Each row starts from empty storage and an empty log, so the single warning counted below
    // belongs to that row alone.
    Preferences::DeleteAll();
    log.Clear();
    Launch();
    ASSERT_TRUE(DropSlot(0)) << c.what;
    ASSERT_TRUE(DropSlot(1)) << c.what;
    const int best = ScoreManager::BestScore(), total = score->TotalScore(), games = ScoreManager::GamesPlayed();
    // PiecesPlaced runs on across games, so like the best and total scores it must survive the
    // discarded save.
    const int placed = score->PiecesPlaced();
    // The run is ended before the damage, so that its own saves cannot write over it.
    Kill();
    c.damage();
    Launch();
    EXPECT_FALSE(save->Restored()) << c.what;
    EXPECT_EQ(WarningsMentioning(c.warning), 1) << c.what;
    EXPECT_EQ(BoardCells(), std::string(81, '0')) << c.what;
    for (BlockPiece* p : manager->pieces) EXPECT_FALSE(p->IsUsed()) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), 0) << c.what;
    EXPECT_EQ(ScoreManager::BestScore(), best) << c.what;
    EXPECT_EQ(score->TotalScore(), total) << c.what;
    EXPECT_EQ(score->PiecesPlaced(), placed) << c.what;
    EXPECT_EQ(ScoreManager::GamesPlayed(), games + 1) << c.what;
    // The new game was saved whole and resumes.
    ASSERT_TRUE(DropSlot(0)) << c.what;
    // Resuming once more shows that the damaged values were replaced; one left behind would make
    // this launch start over as well.
    const std::string board = BoardCells();
    Kill();
    Launch();
    EXPECT_TRUE(save->Restored()) << c.what;
    EXPECT_EQ(BoardCells(), board) << c.what;
  }
}

TEST_F(GameTest, BoardSizeChangeByTestTagStartsANewGame) {
  Launch(",gs02,");
  ASSERT_TRUE(DropSlot(0));
  const int best = ScoreManager::BestScore();
  Kill();
  // The 81 stored cells don't fit a board of 64, which is handled like damaged data: one warning
  // and a new game.
  Launch(",gs01,");
  EXPECT_EQ(grid->Width(), 8);
  EXPECT_FALSE(save->Restored());
  EXPECT_EQ(BoardCells(), std::string(64, '0'));
  EXPECT_EQ(ScoreManager::BestScore(), best);
  EXPECT_EQ(WarningsMentioning("starting a new game"), 1);
}

TEST_F(GameTest, SaveIsRefusedBeforeLoadingAndFocusLostSaves) {
  Launch();
  ASSERT_TRUE(DropSlot(0));
  const std::string stored = StoredGame(), board = BoardCells(), tray = TrayStrings();
  const int points = ScoreManager::CurrentScore();
  Quit();

  // Woken and wired, not loaded yet: a save now would write an empty board and no score over
  // the stored game.
  LaunchWithoutLoading();
  ASSERT_FALSE(save->HasLoaded());
  // Both routes to a save are tried, the direct call and the loss of focus; neither may touch the
  // stored game until LoadState has run.
  save->SaveState();
  scene->SendApplicationFocus(false);
  EXPECT_EQ(StoredGame(), stored);
  save->LoadState();
  EXPECT_TRUE(save->Restored());
  EXPECT_EQ(BoardCells(), board);
  EXPECT_EQ(TrayStrings(), tray);

  // Loaded: focus gained writes nothing, focus lost writes the state.
  ASSERT_FALSE(grid->GetGridBlockAt(3, 8)->IsActive());
  grid->SetIndexActive(V{3, 8}, true);
  // AddScore does not store the score itself, so storage stays 5 points behind until focus is
  // lost.
  score->AddScore(5);
  scene->SendApplicationFocus(true);
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), points);
  scene->SendApplicationFocus(false);
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), points + 5);
  EXPECT_EQ(Preferences::GetString("GridA")[3 * 9 + 8], '1');
}

}  // namespace
