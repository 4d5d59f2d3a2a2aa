// Resuming a saved game whose stored text is damaged but still says what the game was: read
// as leniently as the save format allows, never outside the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameFixture.h"

namespace {

using TestSupport::ShippedGameTest;
using V = Engine::Vector2Int;

// Each test plays a short game with PlayAndLeave, damages entries in Preferences, launches again
// and compares the resumed game with the snapshot the helper took. The snapshot strings hold one
// character per cell, so a test can edit a copy to say what the damaged text should be read as.
class LenientResumeTest : public ShippedGameTest {
 protected:
  // Two drops, two shielded blocks, saved; then the launch ends without a further save.
  void PlayAndLeave() {
    Launch();
    ASSERT_TRUE(DropSlot(0));
    ASSERT_TRUE(DropSlot(1));
    int shielded = 0;
    // Both loops stop at the second block found. Shields are 2 for the first block and 3 for the
    // second, so the two cells differ in the shield text.
    for (int x = 0; x < 9 && shielded < 2; ++x)
      for (int y = 0; y < 9 && shielded < 2; ++y)
        if (grid->GetGridBlockAt(x, y)->IsActive()) grid->SetIndexShields(V{x, y}, 2 + shielded++);
    ASSERT_EQ(shielded, 2);
    save->SaveState();
    // The snapshot is read from the live game, so it has to be taken before Kill.
    cells = BoardCells();
    shields = BoardShields();
    tray = Tray();
    points = ScoreManager::CurrentScore();
    Kill();
  }
  std::string cells, shields, tray;
  int points = 0;
};

TEST_F(LenientResumeTest, DamagedBoardTextIsReadAsTheSaveReads) {
  struct Case {
    const char* what;
    // Damages the stored board and says what the board then is: its cells and shield digits.
    std::function<void(std::string& cells, std::string& shields)> damage;
    // The start of the warning the board's load logs, if any.
    const char* warned = nullptr;
  };
  const Case cases[] = {
      {"flags other than 1 are empty cells",
       [&](std::string& c, std::string& s) {
         // The flags are stored in two parts, 36 in GridA and the remaining 45 in GridB. Joined, a
         // position in them is also the position in the cell and shield strings.
         std::string flags = Preferences::GetString("GridA") + Preferences::GetString("GridB");
         const size_t block = flags.find('1');
         flags[block] = 'x';
         // An empty cell is damaged too, but the expected text stays as it is, since an unknown
         // mark also reads as empty.
         flags[flags.find('0')] = '?';
         Preferences::SetString("GridA", flags.substr(0, 36));
         Preferences::SetString("GridB", flags.substr(36));
         c[block] = '0';
         // The stored shield text is left alone here, so a shield on this cell must disappear
         // along with its block.
         s[block] = '0';
       }},
      {"a cut shield text leaves the rest without shields",
       [&](std::string&, std::string& s) {
         // Cut just past the first shielded cell, so that one shield survives and one is cut.
         const size_t keep = s.find_first_not_of('0') + 1;
         // A failed search gives npos, and npos + 1 wraps to 0, so 0 means no shield was found.
         ASSERT_NE(keep, 0u) << "the fixture's board carries shields";
         ASSERT_NE(s.find_first_not_of('0', keep), std::string::npos) << "a shield lies past the cut";
         Preferences::SetString("GridShieldsA", Preferences::GetString("GridShieldsA").substr(0, keep));
         // The expected text is padded back to the full board: a cut after 10 characters keeps
         // those 10 and adds 71 zeros.
         s = s.substr(0, keep) + std::string(81 - keep, '0');
       }},
      {"shield characters that are not digits are 0",
       [&](std::string&, std::string& s) {
         std::string text = Preferences::GetString("GridShieldsA");
         const size_t shielded = s.find_first_not_of('0');
         // Only the shield is lost. The block under it stays, so the expected cells are not
         // edited.
         text[shielded] = 'a';
         Preferences::SetString("GridShieldsA", text);
         s[shielded] = '0';
       }},
      {"no board text is an empty board",
       [](std::string& c, std::string& s) {
         // Both parts have to go for an empty board; with only GridA missing the game is refused,
         // as a later test shows. The shield entries stay stored, yet no shield may show on an
         // empty board.
         Preferences::DeleteKey("GridA");
         Preferences::DeleteKey("GridB");
         c = s = std::string(81, '0');
       }},
      {"board text of another type reads as none",
       [](std::string& c, std::string& s) {
         Preferences::SetInt("GridA", 1);
         Preferences::SetFloat("GridB", 2.5f);
         c = s = std::string(81, '0');
       },
       "[GridManager] - \"GridA\" holds a int entry, not a string; read as empty text"},
  };
  for (const Case& c : cases) {
    // PlayAndLeave launches first, so a game left in the store by the previous case would be
    // resumed instead of a new one started.
    Preferences::DeleteAll();
    PlayAndLeave();
    std::string expectedCells = cells, expectedShields = shields;
    ASSERT_NE(shields.find_first_not_of('0'), std::string::npos) << "the played board has shielded blocks";
    c.damage(expectedCells, expectedShields);
    log.Clear();
    Launch();
    // The general phrase is counted as well as the exact text, so cases without a warning prove
    // silence, and the wrongly typed case proves one warning in total although both parts are
    // damaged.
    EXPECT_EQ(WarningsMentioning("read as empty text"), c.warned ? 1 : 0) << c.what;
    if (c.warned) {
      EXPECT_EQ(WarningsMentioning(c.warned), 1) << c.what;
    }
    EXPECT_TRUE(save->Restored()) << c.what;
    EXPECT_EQ(BoardCells(), expectedCells) << c.what;
    EXPECT_EQ(BoardShields(), expectedShields) << c.what;
    EXPECT_EQ(Tray(), tray) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), points) << c.what;
  }
}

TEST_F(LenientResumeTest, DamagedTrayTextIsReadAsTheSaveReads) {
  struct Case {
    const char* what;
    const char* piece;    // stored under the last slot's key ...
    const char* shields;  // ... and its shields key
    const char* shown;    // the slot as restored: piece string and shield string ("new": a dealt piece)
  };
  // A valid piece text is nine mask characters followed by up to two bar marks. In "1x1?1.1-1"
  // only the 1s count, giving 101010101. The shield text "1x3" gives 1, 0, 3 and zeros for the six
  // characters it lacks.
  const Case cases[] = {
      {"any marks after the mask are bar cells", "000111000ab", "000000000", "000111000//:000000000"},
      {"bar marks on a square", "111111111//", "000000000", "111111111//:000000000"},
      {"mask characters other than 1 are empty", "1x1?1.1-1", "000000000", "101010101:000000000"},
      {"more marks than a bar has leave the mask", "000010000/////", "000000000", "000010000:000000000"},
      {"shield characters that are not digits are 0", "111000000", "1x3", "111000000:103000000"},
      {"a piece without cells is replaced by a new one", "000000000", "000000000", "new"},
  };
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    PlayAndLeave();
    // Slots 0 and 1 were dropped before the save, so slot 2 is the one whose piece is still to be
    // played.
    Preferences::SetString("Piece2", c.piece);
    Preferences::SetString("Piece2Shields", c.shields);
    Launch();
    EXPECT_TRUE(save->Restored()) << c.what;
    EXPECT_EQ(BoardCells(), cells) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), points) << c.what;
    const BlockPiece& slot = *manager->pieces[2];
    EXPECT_FALSE(slot.IsUsed()) << c.what;
    EXPECT_FALSE(gameOver->IsOver) << c.what;
    // A dealt piece is not known in advance, so the test only asks that it has cells to score.
    if (std::string(c.shown) == "new") {
      EXPECT_GT(slot.GetPieceScore(), 0) << c.what;
    } else {
      EXPECT_EQ(slot.GetPieceString() + ":" + slot.GetShieldString(), c.shown) << c.what;
    }
  }
}

TEST_F(LenientResumeTest, TextThatCannotBeThisGameStartsANewOne) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  // Here the damage leaves no readable game. A GridB of 28 flags makes 36 + 28 = 64 in all, which
  // is 8 by 8 rather than 9 by 9.
  const Case cases[] = {
      {"flags of another board size", [] { Preferences::SetString("GridB", std::string(28, '0')); }},
      {"only half a board", [] { Preferences::DeleteKey("GridA"); }},
      {"a piece of fewer than nine characters", [] { Preferences::SetString("Piece2", "11011"); }},
      {"a piece of another type", [] { Preferences::SetInt("Piece2", 7); }},
  };
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    PlayAndLeave();
    c.damage();
    log.Clear();
    Launch();
    EXPECT_FALSE(save->Restored()) << c.what;
    EXPECT_EQ(WarningsMentioning("the saved game cannot be restored"), 1) << c.what;
    // Nothing of the saved game may leak into the new one: the board is empty and the score is 0
    // although points were saved.
    EXPECT_EQ(BoardCells(), std::string(81, '0')) << c.what;
    EXPECT_EQ(ScoreManager::CurrentScore(), 0) << c.what;
  }
}

// The two drops in PlayAndLeave are the 2 moves in the expected line, so the move count has to
// survive the resume.
TEST_F(LenientResumeTest, ResumedGameLogsItsMovesUnderTheBoardsName) {
  PlayAndLeave();
  log.Clear();
  Launch();
  ASSERT_TRUE(save->Restored());
  const std::vector<std::string> infos = log.Infos();
  EXPECT_NE(std::find(infos.begin(), infos.end(), "[GridManager] - Current moves: 2"), infos.end());
}

}  // namespace
